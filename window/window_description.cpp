#include "window/window_description.h"

#include <array>

namespace wirekit {
namespace {

// The help text beside the input box: one empty line between consecutive lines.
constexpr std::string_view kFunctionSummary =
    "功能概要\r\n\r\n"
    "1.字节转文本：字节集转成文本型(ByteToString)，不以\\0结束，逐字转换。\r\n\r\n"
    "2.字节转数值：Verint64 .4-10字节转换（ByteToint），以数组1开始\r\n\r\n"
    "3.字节集转16进制:(ByteToHex)\r\n\r\n"
    "4.16进制转字节集:(HexToByte)\r\n\r\n"
    "5.16进制转文本:(HexToString)\r\n\r\n"
    "6.去空：去掉空白字符\r\n\r\n"
    "7.JSON解析：没有介绍,解析值出来。\r\n\r\n"
    "8.文本转字节:文本型转成字节集(StringToByte)。\r\n\r\n"
    "9.取数据HEX：正则匹配16进制。\r\n\r\n"
    "10.反序列化：Protobuf  需要转换到16进制\r\n\r\n"
    "11.RSA验签与签名";

constexpr std::string_view kRsaNotes =
    "1.请选择加密模式。\r\n"
    "\r\n"
    "rsa1和rsa2都是公匙加密模式\r\n"
    "\r\n"
    "rsa2多了一个填充模式\r\n"
    "\r\n"
    "默认10001。返回16进制\r\n"
    "\r\n"
    "\r\n"
    "2.sign签名验签才用的上。\r\n"
    "\r\n"
    "其他加密签名不用管他";

using K = ControlKind;

constexpr std::array kControls = {
    // Page 0 "普通进制转换"
    ControlDescription{kInputBox, K::kRichEdit, 0, 8, 48, 576, 200, ""},
    ControlDescription{kOutputBox, K::kEdit, 0, 8, 256, 576, 192, ""},
    ControlDescription{kTextLengthLabel, K::kLabel, 0, 608, 48, 244, 16, "文本长度："},
    ControlDescription{kByteLengthLabel, K::kLabel, 0, 608, 72, 244, 16, "字节长度："},
    ControlDescription{kMd5Label, K::kLabel, 0, 608, 96, 244, 16, "md5："},
    ControlDescription{kSecondMd5Label, K::kLabel, 0, 608, 120, 244, 16, "2次md5："},
    ControlDescription{kSummaryLabel, K::kLabel, 0, 608, 152, 248, 336, kFunctionSummary},
    ControlDescription{kBytesToTextButton, K::kButton, 0, 9, 456, 80, 32, "字节转文本"},
    ControlDescription{kBytesToNumberButton, K::kButton, 0, 105, 456, 72, 32, "字节转数值"},
    ControlDescription{kBytesToHexButton, K::kButton, 0, 193, 456, 104, 32, "字节集转16进制"},
    ControlDescription{kHexToBytesButton, K::kButton, 0, 309, 456, 100, 32, "16进制转字节集"},
    ControlDescription{kHexToTextButton, K::kButton, 0, 417, 456, 80, 32, "16进制转文本"},
    ControlDescription{kRemoveSpacesButton, K::kButton, 0, 505, 456, 80, 32, "去空"},
    ControlDescription{kJsonListButton, K::kButton, 0, 11, 496, 72, 32, "JSON解析"},
    ControlDescription{kTextToBytesButton, K::kButton, 0, 91, 496, 80, 32, "文本转字节"},
    ControlDescription{kExtractHexButton, K::kButton, 0, 184, 496, 104, 32, "取数据hex"},
    ControlDescription{kSplitKeyButton, K::kButton, 0, 303, 495, 64, 32, "公钥分割"},
    ControlDescription{kDeserialiseButton, K::kButton, 0, 373, 496, 80, 32, "反序列化"},
    // Page 1 "Protobuf反序列化"
    ControlDescription{kTreeView, K::kTreeView, 1, 0, 24, 888, 560, ""},
    // Page 2 "rsa加密"
    ControlDescription{kRsaModeLabel, K::kTransparentLabel, 2, 16, 56, 96, 24, "请先选择加密模式"},
    ControlDescription{kRsaNotesLabel, K::kLabel, 2, 16, 96, 168, 456, kRsaNotes},
    ControlDescription{kRsaContentCaption, K::kTransparentLabel, 2, 216, 104, 56, 24, "加密文本"},
    ControlDescription{kRsaKeyCaption, K::kTransparentLabel, 2, 216, 256, 56, 24, "加密钥匙"},
    ControlDescription{kRsaResultCaption, K::kTransparentLabel, 2, 232, 424, 56, 24, "结果"},
    ControlDescription{kRsaSignatureCaption, K::kTransparentLabel, 2, 224, 520, 56, 24, "sign签名"},
    ControlDescription{kRsaContentBox, K::kEdit, 2, 304, 40, 568, 120, ""},
    ControlDescription{kRsaKeyBox, K::kEdit, 2, 304, 192, 568, 120, ""},
    ControlDescription{kRsaResultBox, K::kEdit, 2, 304, 352, 568, 120, ""},
    ControlDescription{kRsaSignatureBox, K::kEdit, 2, 304, 488, 256, 72, ""},
    ControlDescription{kRsaPaddingBox, K::kEdit, 2, 608, 552, 104, 24, "10001"},
    ControlDescription{kRsa1Button, K::kButton, 2, 720, 488, 64, 40, "rsa1加密"},
    ControlDescription{kRsa2Button, K::kButton, 2, 720, 536, 64, 40, "rsa2加密"},
    ControlDescription{kRsaSignButton, K::kButton, 2, 800, 488, 64, 40, "rsa签名"},
    ControlDescription{kRsaVerifyButton, K::kButton, 2, 800, 536, 64, 40, "rsa验签"},
};

// The analysis strip, right of the tab strip's captions and above the tree
// view (which starts 24 pixels down).
constexpr std::array kAnalysisControls = {
    ControlDescription{kFullDecodingBox, K::kCheckBox, 1, 340, 3, 76, 18, "全部类型"},
    ControlDescription{kInputFormList, K::kList, 1, 420, 2, 92, 20, ""},
    ControlDescription{kOpenFileButton, K::kButton, 1, 516, 2, 68, 20, "打开文件"},
    ControlDescription{kSchemaTypeList, K::kList, 1, 588, 2, 92, 20, ""},
    ControlDescription{kLoadSchemaButton, K::kButton, 1, 684, 2, 72, 20, "载入.proto…"},
    ControlDescription{kTextPaneBox, K::kCheckBox, 1, 760, 3, 48, 18, "文本"},
    ControlDescription{kBytePaneBox, K::kCheckBox, 1, 812, 3, 76, 18, "字节面板"},
    // Not in the strip: one line over the bottom of the tree view's rows,
    // shown only while it has text (the window lays it inside the tree's
    // frame and keeps it at the bottom as the tree grows).
    ControlDescription{kStatusLabel, K::kLabel, 1, 0, 566, 888, 18, ""},
};

// The text pane's controls, on page 1 but in no described place: the window
// shows them, beside the tree, only while 文本 is checked, the box above the
// button.
constexpr std::array kTextPaneControls = {
    ControlDescription{kMessageTextBox, K::kEdit, 1, 0, 0, 320, 200, ""},
    ControlDescription{kEncodeButton, K::kButton, 1, 0, 0, 64, 22, "编码"},
};

constexpr std::array<std::string_view, 3> kEditMenuItems = {kMenuEditValue, kMenuDeleteField, kMenuCopyAsText};

// The forms the message bytes are read in; 十六进制 is the window's own.
// gRPC帧: length-prefixed frames (their text's form recognised), one
// message each.
constexpr std::array<std::string_view, 6> kInputForms = {"十六进制", "自动",   "Base64",
                                                         "转义字符串", "字节集", "gRPC帧"};

// The first entry of 组合框_结构; the window adds the loaded message types after it.
constexpr std::array<std::string_view, 1> kNoSchema = {"无"};

constexpr std::array<std::string_view, 3> kPageCaptions = {"普通进制转换", "Protobuf反序列化", "rsa加密"};
constexpr std::array<std::string_view, 3> kMenuItems = {kMenuGenerateCode, kMenuCopyValue, kMenuCopyText};

const WindowDescription kMainWindowDescription{
    .title_utf8 = "协议分析工具/进制转换/PB反序列化  ByTarvel",
    .outer = {50, 50, 899, 620},
    .tab_control_name = kTabControl,
    .tab_control = {0, 0, 920, 592},
    .tab_font = {"SimSun", 12, false, "GB2312"},
    .page_captions = kPageCaptions,
    .controls = kControls,
    .menu_caption = "菜单",
    .menu_items = kMenuItems,
};

}  // namespace

const WindowDescription& MainWindowDescription() { return kMainWindowDescription; }

std::span<const ControlDescription> AnalysisControls() { return kAnalysisControls; }

std::span<const ControlDescription> TextPaneControls() { return kTextPaneControls; }

std::span<const std::string_view> EditMenuItems() { return kEditMenuItems; }

std::span<const std::string_view> ListEntries(std::string_view control) {
  if (control == kInputFormList) return kInputForms;
  if (control == kSchemaTypeList) return kNoSchema;
  return {};
}

int ChoiceCount(std::string_view control) {
  const ControlDescription* description = FindControl(control);
  if (description == nullptr) return 0;
  if (description->kind == ControlKind::kCheckBox) return 2;
  return static_cast<int>(ListEntries(control).size());
}

const ControlDescription* FindControl(std::string_view name) {
  for (const auto& control : kControls) {
    if (control.name == name) return &control;
  }
  for (const auto& control : kAnalysisControls) {
    if (control.name == name) return &control;
  }
  for (const auto& control : kTextPaneControls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

}  // namespace wirekit
