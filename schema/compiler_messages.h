// The protobuf compiler's messages in the window's words.
//
// The compiler library reports in English, and wirekit-cli prints its lines
// as protoc does ("FILE:LINE:COLUMN: MESSAGE"). The window's sentences are
// Chinese, so it words the messages a user meets most (a file not found, a
// syntax error, a name not defined or defined twice, a field number used
// twice, an import missing) in Chinese, keeping the place before them; a
// message it does not know stays as the library wrote it.
#pragma once

#include <string>
#include <string_view>

namespace wirekit {

// `message` alone ("Expected message name.") in Chinese (UTF-8), or as it is
// when it is not one of the common messages.
std::string CompilerMessageInChinese(std::string_view message);

// A compiler error line: its place ("a.proto:2:9", "a.proto", "2:9", a
// file and an element) as it is, the message after it worded by
// CompilerMessageInChinese. A line without a message it knows is answered
// unchanged.
std::string CompilerLineInChinese(std::string_view line);

}  // namespace wirekit
