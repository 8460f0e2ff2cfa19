// The language file: format, merging and failures, on real files.
#include <gtest/gtest.h>

#include "support/HolderFixture.h"

namespace {

// Writes a real language file, looks texts up by id and checks what the parser kept. The first
// lookup reads the file, so a test has to write it before calling Word; a file written later shows
// only after ReadConfigFile, which merges it into the texts already held. Word goes through the
// one-argument GetWord, which finds the TextConfig lines of the English column.
class LanguageTest : public mftest::HolderTest {
 protected:
  LanguageTest() { UseAssets(); }
  void File(const std::string& text) { assets.Write("Config/Lan/TextLanEN.txt", text); }
  std::string Word(int id) { return Language::Instance.GetWord(id); }
};

TEST_F(LanguageTest, FourFieldLinesWithAnyLineEndAndTheByteOrderMark) {
  // The three leading bytes are the UTF-8 byte order mark; left in place they would become part of
  // the first class name. The lines end in CR LF, a lone CR or LF, and the last one has no line
  // end at all. Five fields or three give no text, and of the two lines for 1000002 the later
  // wins.
  File("\xEF\xBB\xBFTextConfig\tEnglish\t1000001\tOK\r\n"
       "TextConfig\tEnglish\t1000002\tCancel\r"
       "TextConfig\tEnglish\t 1000003 \tWith spaces in the id\n"
       "\n"
       "TextConfig\tEnglish\t1000004\tToo\tmany\n"
       "TextConfig\tEnglish\t1000005\n"
       "ItemConfig\tName\t1\tMoney\n"
       "TextConfig\tEnglish\t1000002\tCancel again\n"
       "TextConfig\tEnglish\t1000006\t");
  EXPECT_EQ(Word(1000001), "OK");
  EXPECT_EQ(Word(1000002), "Cancel again");
  EXPECT_EQ(Word(1000003), "With spaces in the id");
  EXPECT_EQ(Word(1000004), "");
  EXPECT_EQ(Word(1000005), "");
  EXPECT_EQ(Word(1000006), "");
  EXPECT_EQ(Language::Instance.GetWord("ItemConfig", "Name", 1), "Money");
  EXPECT_EQ(Language::Instance.GetWord("ItemConfig", "Desc", 1), "");
  EXPECT_EQ(Language::Instance.GetWord("Nope", "Name", 1), "");
}

TEST_F(LanguageTest, BadLineIsLoggedAndSkippedAndTheRestIsRead) {
  std::string text;
  for (int i = 1; i <= 120; ++i)
    text += "TextConfig\tEnglish\t" + (i == 100 ? std::string("1O0") : std::to_string(i)) + "\tline " +
            std::to_string(i) + "\n";
  File(text);
  EXPECT_EQ(Word(99), "line 99");
  EXPECT_EQ(Word(100), "");
  EXPECT_EQ(Word(101), "line 101");
  EXPECT_EQ(Word(120), "line 120");
  EXPECT_EQ(log->Count("ReadText Error line 100"), 1);
}

TEST_F(LanguageTest, AFileWithNoTextIsReadOnceNotOnEveryLookup) {
  File("Class\tAttr\tId\tText\n");
  EXPECT_EQ(Word(1), "");
  // The first read stored nothing. If an empty table counted as unread, the next lookup would read
  // this file and return its text.
  File("TextConfig\tEnglish\t1\tlater\n");
  EXPECT_EQ(Word(1), "");
  EXPECT_EQ(log->Count("ReadText Error"), 1);
  // The update's explicit re-read picks the new file up.
  Language::ReadConfigFile();
  EXPECT_EQ(Word(1), "later");
}

TEST_F(LanguageTest, MissingFileWarnsOnceAndLookupsGiveEmptyTexts) {
  EXPECT_EQ(Word(1), "");
  EXPECT_EQ(Word(2), "");
  EXPECT_EQ(log->Count("Load TextLanEN error:"), 1);
  EXPECT_EQ(log->Count("ReadText Error"), 1);
}

TEST_F(LanguageTest, ReReadMergesNewAndChangedTextsAndKeepsDroppedOnes) {
  File("TextConfig\tEnglish\t1\told one\nTextConfig\tEnglish\t2\ttwo\n");
  EXPECT_EQ(Word(1), "old one");
  File("TextConfig\tEnglish\t1\tnew one\nTextConfig\tEnglish\t3\tthree\n");
  // The table already counts as read, so without this call the lookups would still give the old
  // texts. Id 2 is absent from the new file and keeps its text.
  Language::ReadConfigFile();
  EXPECT_EQ(Word(1), "new one");
  EXPECT_EQ(Word(2), "two");
  EXPECT_EQ(Word(3), "three");
}

TEST_F(LanguageTest, IllFormedUtf8IsShownAsReplacementCharacters) {
  // FF can never occur in UTF-8 and becomes one replacement character. E2 82 is a three-byte
  // sequence cut short by the line end: both bytes together become one replacement, and the line
  // still ends there. The complete E2 82 AC passes unchanged.
  File("TextConfig\tEnglish\t1\tbad \xFF byte\nTextConfig\tEnglish\t2\tcut \xE2\x82\nTextConfig\tEnglish\t3\t\xE2\x82\xAC ok\n");
  EXPECT_EQ(Word(1), "bad \xEF\xBF\xBD byte");
  EXPECT_EQ(Word(2), "cut \xEF\xBF\xBD");
  EXPECT_EQ(Word(3), "\xE2\x82\xAC ok");
}

TEST_F(LanguageTest, ComesFromTheBundleWhenOneHoldsIt) {
  File("TextConfig\tEnglish\t1\tbuilt in\n");
  // Both sources hold id 1 with different texts, so the answer shows which one was read.
  data.Write("ABs/textlanen.ab", eng::AssetBundle::Build({{eng::AssetKind::Text, "textlanen",
                                                            "TextConfig\tEnglish\t1\tdownloaded\n"}}));
  EXPECT_EQ(Word(1), "downloaded");
}

TEST_F(LanguageTest, DesignerModeReadsTheLooseFile) {
  // Set before the first lookup, since that is when the source of the file is chosen.
  GameDefine::Setting_IsDesinger = true;
  data.Write("Config/Lan/TextLanEN.txt", "TextConfig\tEnglish\t1\tloose\n");
  EXPECT_EQ(Word(1), "loose");
}

}  // namespace
