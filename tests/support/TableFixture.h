#pragma once
// Loading one data table at a time through the real registry, from the
// shipped sample pack or from a table file the test writes.
#include <string>

#include <gtest/gtest.h>

#include "support/HolderFixture.h"

namespace mftest {

class TableTest : public HolderTest {
 protected:
  // The table T of the shipped pack, loaded afresh (with the shipped texts).
  template <class T>
  T* Shipped() {
    eng::Application::SetAssetsPath(MF_ASSETS_DIR);
    return Fresh<T>();
  }
  // Writes `xml` (and `texts`, the language file) as the only files of a test
  // pack and loads T from it afresh.
  template <class T>
  T* Load(const std::string& xml, const std::string& texts = "") {
    UseAssets();
    WriteTable(T::ClassName, xml);
    assets.Write("Config/Lan/TextLanEN.txt", texts);
    return Fresh<T>();
  }
  // The message of the ConfigError that loading `xml` as T raises; empty,
  // with a test failure, when it loads.
  template <class T>
  std::string LoadError(const std::string& xml) {
    try {
      Load<T>(xml);
    } catch (const ConfigError& e) {
      return e.what();
    }
    ADD_FAILURE() << T::ClassName << " loaded: " << xml;
    return {};
  }
  // The table T as the registry holds it, without loading it again.
  template <class T>
  T* Registered() {
    return tables->GetConfig<T>();
  }

 private:
  template <class T>
  T* Fresh() {
    tables->_mSystemConfig._configs.erase(T::ClassName);
    Language::Clear();
    return tables->GetConfig<T>();
  }
};

}  // namespace mftest
