/*
 * Holds the table of wirekit-cli commands, which --help lists and Main looks up by name, and the
 * shared runner that most commands use. RunBoxCommand drives the in-memory window the way a user
 * would. It fills an input control, dispatches one event, prints any message boxes on standard
 * error and then prints the output control's text. Rows that are not defined in this program carry
 * a null run pointer: RunInfer is declared weak, so a program that does not link its definition
 * sees its address as null.
 */
#include "cli/command_table.h"

#include <vector>

#include "cli/convert_cli.h"
#include "cli/encode_cli.h"
#include "cli/infer_cli.h"
#include "cli/protobuf_cli.h"
#include "cli/rsa_cli.h"
#include "cli/script_cli.h"

namespace wirekit::cli {

// When the input cannot be read or converted, MainInput has already printed the error, so only the
// usage status is returned. After the input is read, the status is always kExitOk, even when the
// window command showed an error message box.
int RunBoxCommand(Invocation& inv, std::string_view control, Event event, std::string_view input_control,
                  std::string_view output_control) {
  auto input = inv.MainInput();
  if (!input) return kExitUsage;
  inv.window.SetText(input_control, *input);
  // Runs the handler registered for (control, event) on the in-memory window, the same path a real
  // click or text change takes.
  Dispatch(inv.window, control, event);
  inv.PrintMessageBoxes();
  // The output control is read after Dispatch returns, so whatever the handler wrote or appended
  // there is printed. PrintText converts it to UTF-8 with LF line breaks unless --raw was given.
  inv.PrintText(inv.window.GetText(output_control));
  return kExitOk;
}

// The commands that use schema/ (libprotobuf) are defined only in the program
// that links it, wirekit-cli-schema; elsewhere their functions are null, and
// wirekit-cli's main hands such a command to that program before it runs.
[[gnu::weak]] int RunInfer(Invocation& inv);

namespace {

// The paragraph `wirekit-cli infer --help` prints after the usage line.
constexpr std::string_view kInferHelp =
    "Prints one .proto file (proto2) that describes every sample: the root message\n"
    "NAME (--type, default Message) in package PKG (--package), a nested type for\n"
    "each field that holds messages, and for each field the type the values of all\n"
    "samples support best (bool, enum, sint, float, fixed timestamps, string, packed\n"
    "lists, ...). protoc accepts the file and decodes every sample with it.\n"
    "FILE - reads standard input. --from FORM reads each FILE in FORM (hex, binary,\n"
    "base64, escaped, bytes, auto; default binary); with --grpc every frame of a\n"
    "FILE is a sample. A sample that is not a message is named on standard error and\n"
    "left out (exit status 1).\n";

// What decode and codegen --help say of their schema options.
constexpr std::string_view kSchemaHelp =
    "With a schema the fields it declares get their names and typed values: --proto\n"
    "parses .proto files (imports and FILEs looked up in the -I folders first, then\n"
    "in each FILE's folder), --descriptor-set reads what protoc -o FILE\n"
    "--include_imports writes, --type names the message type of the input (without\n"
    "its package when that is unique; not needed when there is one type).\n";

// One row per command, in the order --help lists them.
const std::vector<CliCommand> kCommands = {
    {"bytes-to-text", "", "字节转文本: byte list {..} to text, zero bytes dropped", RunBytesToText},
    {"bytes-to-number", "", "字节转数值: byte list read as one varint, in decimal", RunBytesToNumber},
    {"bytes-to-hex", "", "字节集转16进制: byte list to hex, two digits per byte", RunBytesToHex},
    {"hex-to-bytes", "", "16进制转字节集: hex in two-character pieces to a byte list", RunHexToBytes},
    {"hex-to-text", "", "16进制转文本: hex in two-character pieces to text", RunHexToText},
    {"strip-spaces", "", "去空: the text without ASCII spaces", RunStripSpaces},
    {"text-to-bytes", "", "文本转字节: the text's GBK bytes as a byte list", RunTextToBytes},
    {"extract-hex", "", "取数据hex: the stand-alone hex digit pairs of the text, joined", RunExtractHex},
    {"json-list", "", "JSON解析: the values of a JSON array or object, each as JSON and a comma", RunJsonList},
    {"split-key", "", "公钥分割: the text in lines of 64 bytes", RunSplitKey},
    {"stats", "", "the four statistics labels (length, byte-list count, md5, md5 of the md5 caption)", RunStats},
    {"decode", "[--json] [--full] [--binary | --from FORM] [--gunzip] [--grpc] [--detail] [--text] "
     "[--proto FILE]... [-I DIR]... [--descriptor-set FILE] [--type NAME]",
     "反序列化: hex (or with --binary the raw message) decoded as protobuf, the tree; --detail adds each item's byte "
     "range (--json) and each value's readings; --text writes the message as protoscope text instead, which "
     "`encode --to binary` turns back into the same bytes",
     RunDecode, kSchemaHelp},
    {"codegen", "[--full] [--binary | --from FORM] [--gunzip] [--grpc] "
     "[--proto FILE]... [-I DIR]... [--descriptor-set FILE] [--type NAME]",
     "生成代码: builder code for the message, as the clipboard gets it", RunCodegen, kSchemaHelp},
    {"encode", "[--to hex|binary|base64|escaped|bytes]",
     "protoscope text (as decode --text writes it) to the bytes it describes; default --to hex", RunEncode},
    {"infer", "[--type NAME] [--package PKG] [--from FORM] [--grpc] FILE...",
     "a .proto (proto2) describing every sample message, inferred from their fields", RunInfer, kInferHelp, true},
    {"sign", "--key FILE", "rsa签名: RSA-SHA512 signature of the content, in base64", RunSign},
    {"verify", "--key FILE (--signature TEXT | --signature-file FILE)",
     "rsa验签: checks a base64 signature of the content", RunVerify},
};

}  // namespace

// The span views kCommands, a namespace-scope vector, so it stays valid for the whole run and
// keeps the order in which --help lists the commands.
std::span<const CliCommand> CliCommands() { return kCommands; }

// Exact, case-sensitive linear match on the name. The first row with that name wins. nullptr means
// an unknown command, which Main reports with exit status 2.
const CliCommand* FindCliCommand(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace wirekit::cli
