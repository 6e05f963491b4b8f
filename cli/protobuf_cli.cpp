#include "cli/protobuf_cli.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "app/event_table.h"
#include "window/control_names.h"
#include "window/window_description.h"
#include "cli/tree_printer.h"
#include "cli/tree_printing_window.h"
#include "codegen/codegen_commands.h"
#include "protobuf/protobuf_commands.h"

namespace wirekit::cli {
namespace {

std::span<const std::uint8_t> AsBytes(const std::string& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

void WriteToStdout(std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }

// A regular file mapped read-only. The decoder reads the message where it
// lies, so mapping spares a zero-filled copy of the whole file to fault in
// first (about 15% of a 10 MB decode). The one cost: a file that another
// process truncates while it is being decoded ends the program with SIGBUS.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      void* data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (data != MAP_FAILED) {
        data_ = static_cast<const std::uint8_t*>(data);
        size_ = static_cast<std::size_t>(info.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool mapped() const { return data_ != nullptr; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

int RunDecode(Invocation& inv) {
  // The items are printed as the command adds them, not kept: see
  // TreePrintingWindow.
  const bool binary = inv.Has("--binary");
  std::optional<MappedFile> mapped;
  std::optional<std::string> message;
  std::span<const std::uint8_t> bytes;
  if (binary) {
    // TEXT, when given, comes before --input; an empty or special file (a
    // pipe) is read as before.
    if (auto it = inv.options.find("--input"); !inv.text && it != inv.options.end()) mapped.emplace(it->second);
    if (mapped && mapped->mapped()) {
      bytes = mapped->bytes();
    } else {
      message = inv.MainInputBytes();
      if (!message) return kExitUsage;
      bytes = AsBytes(*message);
    }
  } else {
    auto input = inv.MainInput();
    if (!input) return kExitUsage;
    inv.window.SetText(kInputBox, *input);
  }
  TreePrinter printer(inv.Has("--json") ? TreePrinter::Format::kJson : TreePrinter::Format::kLines, inv.raw,
                      WriteToStdout);
  TreePrintingWindow window(inv.window, printer);
  // The command of 按钮_解析; for --json the window hears the tags of the
  // headers added (the field paths of value lines).
  TreeListener* listener = printer.format() == TreePrinter::Format::kJson ? &window : nullptr;
  if (binary) {
    DeserialiseBytes(window, bytes, listener);
  } else {
    DeserialiseWith(window, listener);
  }
  printer.Finish();
  std::fflush(stdout);
  inv.PrintMessageBoxes();
  return kExitOk;
}

int RunCodegen(Invocation& inv) {
  if (inv.Has("--binary")) {
    auto message = inv.MainInputBytes();
    if (!message) return kExitUsage;
    GenerateCodeFromBytes(inv.window, AsBytes(*message));
  } else {
    auto input = inv.MainInput();
    if (!input) return kExitUsage;
    inv.window.SetText(kInputBox, *input);
    Dispatch(inv.window, kMenuGenerateCode, Event::kSelected);
  }
  inv.PrintMessageBoxes();
  inv.PrintText(inv.window.clipboard().value_or(Text()));
  return kExitOk;
}

}  // namespace wirekit::cli
