/*
 * Checks that the constants in control_names.h agree with the window description. Each control
 * name must be found by FindControl, and the tab control's name must match the description's own
 * field. Each fixed GBK text must equal its UTF-8 spelling converted to GB18030.
 */
#include "window/control_names.h"

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "window/window_description.h"

namespace wirekit {
namespace {

// The names the commands use are names the window has.
TEST(ControlNames, EveryNameIsAControlOfTheWindow) {
  // Menu-item constants are left out: they are captions, not control names.
  for (std::string_view name :
       {kInputBox, kOutputBox, kTextLengthLabel, kByteLengthLabel, kMd5Label, kSecondMd5Label, kSummaryLabel,
        kBytesToTextButton, kBytesToNumberButton, kBytesToHexButton, kHexToBytesButton, kHexToTextButton,
        kRemoveSpacesButton, kJsonListButton, kTextToBytesButton, kExtractHexButton, kSplitKeyButton,
        kDeserialiseButton, kTreeView, kFullDecodingBox, kInputFormList, kOpenFileButton, kStatusLabel, kBytePaneBox,
        kRsaModeLabel, kRsaNotesLabel, kRsaContentCaption, kRsaKeyCaption, kRsaResultCaption,
        kRsaSignatureCaption, kRsaContentBox, kRsaKeyBox, kRsaResultBox, kRsaSignatureBox, kRsaPaddingBox,
        kRsa1Button, kRsa2Button, kRsaSignButton, kRsaVerifyButton}) {
    // FindControl searches the page controls, the analysis strip and the text pane in turn, so
    // nullptr means the name is in none of them.
    EXPECT_NE(FindControl(name), nullptr) << name;
  }
  // The tab control is in no control array, so it is compared through the description's own field.
  EXPECT_EQ(MainWindowDescription().tab_control_name, kTabControl);
}

// The fixed texts, spelled out here independently of their constants.
TEST(ControlNames, FixedTextsAreTheWindowsOwnInGbk) {
  const struct {
    std::string_view constant;
    std::string_view utf8;
  } kCases[] = {
      {kByteListErrorText, "error"},
      {kByteListErrorCaption, "信息："},
      {kTextLengthPrefix, "文本长度："},
      {kByteLengthPrefix, "字节长度："},
      {kMd5Prefix, "md5："},
      {kSecondMd5Prefix, "2次md5："},
      {kPathCaption, "提示:此路径无法显示数组的索引"},
      {kBadRsaKeyText, "错误的RSA key"},
      {kVerifiedText, "验证通过"},
      {kNotVerifiedText, "签名有误"},
  };
  // GB18030 gives GBK's bytes for these characters, so the conversion stands in for GBK.
  for (const auto& c : kCases) EXPECT_EQ(c.constant, Utf8ToGb18030(c.utf8).value()) << c.utf8;
}

}  // namespace
}  // namespace wirekit
