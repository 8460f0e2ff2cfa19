/*
 * Turns an event's XML tree into nodes stored by Id, where the tag of a node's first child element
 * decides which content is read. A node with no such child, or with another tag, is still stored,
 * with its kind left at the default.
 */
#include "config/EvtConfig.h"

#include <cstring>

#include "config/TableRows.h"

bool EvtConfig::Load(const TableRoot& tableRoot) {
  // Cleared before the root is checked, so a reload replaces the script and a rejected root leaves
  // it empty.
  _dictEvtObject.clear();
  if (!tableRoot.HasRows("Event")) return false;
  const pugi::xml_node root = tableRoot.Tree();
  // The rows keep their texts as strings of their own.
  TextStore texts;
  RowReader::Words words(ClassName, texts);
  RowReader node(ClassName, words, texts, false);
  RowReader option(ClassName, words, texts, false);
  size_t index = 0;
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    // The index counts elements from 1, skipping comments and text.
    node.Reset(n, ++index);
    NodeObject o;
    o.ID = node.Int("Id");
    // Only the first child element decides the kind; later ones are not read.
    pugi::xml_node first = n.first_child();
    while (first && first.type() != pugi::node_element) first = first.next_sibling();
    if (first) {
      const char* tag = first.name();
      if (std::strcmp(tag, "Desc") == 0) {
        o.NodeType = ENodeType::Desc;
        // The reader moves on to the child here, so the node's Id must already have been read.
        node.Reset(first, index);
        o.Content = node.Text("Content");
      } else if (std::strcmp(tag, "Options") == 0) {
        o.NodeType = ENodeType::Options;
        size_t optionIndex = 0;
        for (pugi::xml_node c = first.first_child(); c; c = c.next_sibling()) {
          if (c.type() != pugi::node_element) continue;
          option.Reset(c, ++optionIndex);
          const int32_t id = option.Int("Id");
          o.Options.Set(id, option.Text("Content"));
        }
      } else if (std::strcmp(tag, "Drops") == 0) {
        o.NodeType = ENodeType::Drops;
        node.Reset(first, index);
        o.Drops = node.Text("Content");
      }
    }
    _dictEvtObject.Set(o.ID, std::move(o));
  }
  return true;
}
