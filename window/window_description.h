// The main window as data: its title and geometry, the tab control and its
// pages, every control (name, kind, page, place, size, initial text) and the
// menu "菜单". The Qt window builds itself from these tables; the in-memory
// window, the tests and wirekit-cli use the same tables.
//
// Captions and initial texts are UTF-8 here (this file's encoding); a window
// converts them to its own representation (GBK for the in-memory window).
#pragma once

#include <span>
#include <string_view>

#include "window/control_names.h"

namespace wirekit {

enum class ControlKind {
  kRichEdit,          // multi-line rich edit box
  kEdit,              // edit box (multi-line unless noted by its size)
  kLabel,
  kTransparentLabel,
  kButton,
  kTreeView,
  kCheckBox,          // a choice of 0 (clear) or 1 (checked); its text is its caption
  kList,              // a drop-down list; its choice is the index of the chosen entry
};

struct ControlDescription {
  std::string_view name;
  ControlKind kind;
  int page;  // index of the tab page the control belongs to
  int left, top, width, height;  // pixels, relative to the tab control
  std::string_view initial_text_utf8;
};

struct Geometry {
  int left, top, width, height;
};

struct TabFont {
  std::string_view face;
  int pixel_height;
  bool bold;
  std::string_view charset;
};

struct WindowDescription {
  std::string_view title_utf8;
  Geometry outer;                       // outer position and size of the window
  std::string_view tab_control_name;
  Geometry tab_control;
  TabFont tab_font;
  std::span<const std::string_view> page_captions;
  std::span<const ControlDescription> controls;
  std::string_view menu_caption;
  std::span<const std::string_view> menu_items;  // in order; they have captions but no names
};

const WindowDescription& MainWindowDescription();

// The analysis strip: controls beyond the window's own, in the band between
// the tab strip and the tree view on the protobuf page, and the status line
// laid over the bottom of the tree view. Each stays out of the places the
// window description gives; their choices are read with Window::GetChoice.
std::span<const ControlDescription> AnalysisControls();

// The text pane's edit box and button: on the protobuf page, placed by the
// window beside the tree while the strip's 文本 is checked.
std::span<const ControlDescription> TextPaneControls();

// The tree menu's items for edits, which follow the described items after a
// separator on the lines they apply to (see control_names.h).
std::span<const std::string_view> EditMenuItems();

// The entries of a list control, in order; the first is the default choice.
// Empty for a control that is not a list.
std::span<const std::string_view> ListEntries(std::string_view control);

// How many values the choice of a control takes: 2 for a check box, the
// number of entries for a list, 0 for any other control or an unknown name.
int ChoiceCount(std::string_view control);

// The control of that name, in either table, or nullptr.
const ControlDescription* FindControl(std::string_view name);

}  // namespace wirekit
