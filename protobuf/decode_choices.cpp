/*
 * Keeps the one program-wide schema choice in a function-local static; ChooseSchemaType replaces
 * it whole and ChosenSchemaType reads it.
 */
#include "protobuf/decode_choices.h"

namespace wirekit {
namespace {

SchemaChoice& Chosen() {
  static SchemaChoice chosen;
  return chosen;
}

}  // namespace

void ChooseSchemaType(SchemaChoice choice) { Chosen() = std::move(choice); }

const SchemaChoice& ChosenSchemaType() { return Chosen(); }

}  // namespace wirekit
