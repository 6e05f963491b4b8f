// Item bytes: how the tree's items map onto the decoded bytes and the
// readings, for the presentation that records them and for the window and the
// CLI that read them back.
//
// The presentation records each item's field and part (TreeBytes) from the
// decoder's node as it adds the item; the byte pane and `decode --detail`
// find the value a line stands for, and its kind, from the same record.
#pragma once

#include <optional>
#include <span>

#include "protobuf/decoded_node.h"
#include "protobuf/field_path.h"
#include "protobuf/protobuf_decoder.h"
#include "protobuf/readings.h"
#include "protobuf/tree_presentation.h"
#include "window/tree_bytes.h"

namespace wirekit {

// The boundaries of a field node's bytes in the decoder's input.
// REQUIRES: `node` is a field (not the root) of the decoder's tree.
FieldBytes FieldBytesOf(const ProtobufDecoder& decoder, NodeId node);

// The part of its field an item of this item value stands for.
ItemPart ItemPartOf(int item_value);

// The kind of value a value line shows; nothing for other lines.
std::optional<ValueKind> ItemValueKind(int item_value);

// Records each item the presentation adds into a window's TreeBytes, and
// passes it on to the next listener (when there is one).
class ItemBytesRecorder : public TreeListener {
 public:
  // REQUIRES: `record` is empty (the tree was just cleared) and holds the
  // decoded bytes; decoder, record and next outlive the recorder.
  ItemBytesRecorder(const ProtobufDecoder& decoder, TreeBytes& record, TreeListener* next);
  void ItemShown(const ShownItem& item) override;
  void DeclaredHeaderComing(const SchemaField& field) override {
    if (next_ != nullptr) next_->DeclaredHeaderComing(field);
  }

 private:
  const ProtobufDecoder& decoder_;
  TreeBytes& record_;
  TreeListener* next_;
};

// The readings of a value line as `record` holds it (none for another item).
std::vector<Reading> ItemReadings(const TreeBytes& record, int item, int item_value,
                                  std::size_t value_limit = std::numeric_limits<std::size_t>::max());

// The path by numbers of the field whose header line is `header` (see
// protobuf/field_path.h): the tags of the header and of its header
// ancestors, outermost first, each step repeated when another header of the
// same number shares its parent line. Empty when `header` is not a header
// line that `record` knows, or a tag does not read.
std::vector<FieldStep> ItemFieldSteps(Window& window, const TreeBytes& record, int header);

}  // namespace wirekit
