// The names of the window's controls and the fixed texts its commands write,
// in one place.
//
// The window description (window_description.cpp) places the controls under
// these names; the commands, the event table, wirekit-cli, the Qt window and
// the tests name controls only through these constants. A name is the
// control's own, exactly as the window gives it, so a constant's identifier
// says what the control is for and its value says what the window calls it.
//
// Names are UTF-8 (this file's encoding), like every name a Window operation
// takes. The fixed texts are window texts and therefore GBK; the comment
// beside each gives it readably.
#pragma once

#include <string_view>

namespace wirekit {

// The window itself (its Created event) and its tab control.
inline constexpr std::string_view kMainWindow = "MainWindow";
inline constexpr std::string_view kTabControl = "高级选择夹1";

// Page 0 "普通进制转换": the input and output boxes, the statistics labels, the
// help text and the conversion buttons.
inline constexpr std::string_view kInputBox = "编辑框_输入";
inline constexpr std::string_view kOutputBox = "编辑框_输出";
inline constexpr std::string_view kTextLengthLabel = "标签1";
inline constexpr std::string_view kByteLengthLabel = "标签2";
inline constexpr std::string_view kMd5Label = "标签_md5";
inline constexpr std::string_view kSecondMd5Label = "标签_2次md5";
inline constexpr std::string_view kSummaryLabel = "标签4";
inline constexpr std::string_view kBytesToTextButton = "按钮_字节转文本";
inline constexpr std::string_view kBytesToNumberButton = "按钮7";
inline constexpr std::string_view kBytesToHexButton = "按钮_字节转16进制";
inline constexpr std::string_view kHexToBytesButton = "按钮_16进制转字节集";
inline constexpr std::string_view kHexToTextButton = "按钮1";
inline constexpr std::string_view kRemoveSpacesButton = "按钮2";
inline constexpr std::string_view kJsonListButton = "按钮4";
inline constexpr std::string_view kTextToBytesButton = "按钮5";
inline constexpr std::string_view kExtractHexButton = "按钮3";
inline constexpr std::string_view kSplitKeyButton = "按钮6";
inline constexpr std::string_view kDeserialiseButton = "按钮_解析";

// Page 1 "Protobuf反序列化": the tree view, and the popup menu's items (which
// have captions but no control names; their captions name their events).
inline constexpr std::string_view kTreeView = "树型框1";
inline constexpr std::string_view kMenuGenerateCode = "生成代码";
inline constexpr std::string_view kMenuCopyValue = "CopyValue";
inline constexpr std::string_view kMenuCopyText = "CopyText";
// The menu's items for edits, after a separator, each on the lines it
// applies to: a value line (修改值…), a field's header line (删除字段, 复制为文本).
inline constexpr std::string_view kMenuEditValue = "修改值…";
inline constexpr std::string_view kMenuDeleteField = "删除字段";
inline constexpr std::string_view kMenuCopyAsText = "复制为文本";

// The analysis strip on page 1, above the tree view (AnalysisControls()).
inline constexpr std::string_view kFullDecodingBox = "选择框_全部类型";
inline constexpr std::string_view kInputFormList = "组合框_输入形式";
inline constexpr std::string_view kOpenFileButton = "按钮_打开文件";
// 结构: 无 or a message type of the loaded .proto files, and the button that loads them.
inline constexpr std::string_view kSchemaTypeList = "组合框_结构";
inline constexpr std::string_view kLoadSchemaButton = "按钮_载入结构";
// The status line lies over the bottom of the tree view, shown while it has text.
inline constexpr std::string_view kStatusLabel = "标签_状态";
// Shows the text pane beside the tree view: the current message as
// protoscope text in 编辑框_文本, and 按钮_编码 that encodes it.
inline constexpr std::string_view kTextPaneBox = "选择框_文本";
inline constexpr std::string_view kMessageTextBox = "编辑框_文本";
inline constexpr std::string_view kEncodeButton = "按钮_编码";
// Shows the byte pane beside the tree view (a view choice: no command reads it).
inline constexpr std::string_view kBytePaneBox = "选择框_字节面板";

// Page 2 "rsa加密": labels, the four boxes and the four buttons.
inline constexpr std::string_view kRsaModeLabel = "透明标签2";
inline constexpr std::string_view kRsaNotesLabel = "标签3";
inline constexpr std::string_view kRsaContentCaption = "透明标签1";
inline constexpr std::string_view kRsaKeyCaption = "透明标签_rsa1_key";
inline constexpr std::string_view kRsaResultCaption = "透明标签3";
inline constexpr std::string_view kRsaSignatureCaption = "透明标签4";
inline constexpr std::string_view kRsaContentBox = "编辑框_rsa1内容";
inline constexpr std::string_view kRsaKeyBox = "编辑框_rsa1_key";
inline constexpr std::string_view kRsaResultBox = "编辑框_rsa1_结果";
inline constexpr std::string_view kRsaSignatureBox = "编辑框_验签sign";
inline constexpr std::string_view kRsaPaddingBox = "编辑框_填充模式";
inline constexpr std::string_view kRsa1Button = "按钮9";
inline constexpr std::string_view kRsa2Button = "按钮10";
inline constexpr std::string_view kRsaSignButton = "按钮12";
inline constexpr std::string_view kRsaVerifyButton = "按钮11";

// Fixed texts the commands write (GBK).

// The message box of a byte list that does not parse: text and caption.
inline constexpr std::string_view kByteListErrorText = "error";
inline constexpr std::string_view kByteListErrorCaption = "\xD0\xC5\xCF\xA2\xA3\xBA";  // 信息：

// The statistics labels: each shows its prefix followed by its value.
inline constexpr std::string_view kTextLengthPrefix = "\xCE\xC4\xB1\xBE\xB3\xA4\xB6\xC8\xA3\xBA";  // 文本长度：
inline constexpr std::string_view kByteLengthPrefix = "\xD7\xD6\xBD\xDA\xB3\xA4\xB6\xC8\xA3\xBA";  // 字节长度：
inline constexpr std::string_view kMd5Prefix = "md5\xA3\xBA";                                      // md5：
inline constexpr std::string_view kSecondMd5Prefix = "2\xB4\xCEmd5\xA3\xBA";                       // 2次md5：

// Caption of the message box of Show path: the path carries no index of
// repeated fields. 提示:此路径无法显示数组的索引
inline constexpr std::string_view kPathCaption =
    "\xCC\xE1\xCA\xBE:\xB4\xCB\xC2\xB7\xBE\xB6\xCE\xDE\xB7\xA8\xCF\xD4\xCA\xBE\xCA\xFD\xD7\xE9\xB5\xC4\xCB\xF7\xD2\xFD";

// The result box of the RSA page after a key that does not parse, a signature
// that verifies and one that does not.
inline constexpr std::string_view kBadRsaKeyText = "\xB4\xED\xCE\xF3\xB5\xC4RSA key";      // 错误的RSA key
inline constexpr std::string_view kVerifiedText = "\xD1\xE9\xD6\xA4\xCD\xA8\xB9\xFD";      // 验证通过
inline constexpr std::string_view kNotVerifiedText = "\xC7\xA9\xC3\xFB\xD3\xD0\xCE\xF3";  // 签名有误

}  // namespace wirekit
