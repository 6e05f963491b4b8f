// Conversion between the system's GBK texts and Qt's Unicode strings.
//
// Widgets hold Unicode; commands see GBK. The conversion goes through GB18030,
// the superset of GBK, so every GBK character keeps its bytes and a character
// GBK lacks (an emoji typed into a box) still reaches the commands intact.
//
// Both directions are lenient: a byte sequence that is not GB18030 shows as
// U+FFFD, and a lone surrogate in a Qt string becomes "?". Nothing throws and
// nothing is dropped silently beyond those replacements. Pure ASCII takes a
// copy-only path, so a megabyte of hexadecimal converts in about a millisecond.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

#include "platform/text.h"

namespace wirekit {

QString GbkToQString(std::string_view gbk);
Text QStringToGbk(QStringView text);

// Edit boxes: GBK with CR LF outside, Unicode with "\n" inside the widget.
// A CR LF pair becomes one "\n"; a "\n", a paragraph separator (U+2029) or a
// line separator (U+2028) of the widget becomes CR LF.
QString EditTextToQString(std::string_view gbk);
Text QStringToEditText(QStringView text);

// Where a new edit text differs from an old one, for a box that holds the
// old: the places (in the widget's characters) from <= to of the old text's
// changed span, and the new text's span that replaces it (GBK, CR LF). The
// same text gives an empty span with nothing to put in. A CR LF pair stays
// whole. Found from the bytes alone, without converting the texts: nothing
// when the unchanged text around the span is not all ASCII.
struct EditTextChange {
  qsizetype from = 0;
  qsizetype to = 0;
  std::string_view text;
};
std::optional<EditTextChange> ChangedSpan(std::string_view old_text, std::string_view new_text);

}  // namespace wirekit
