// extract-hex and json-list of wirekit-cli, run as a separate program.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "tests/cli/cli_runner.h"

namespace {

using Result = wirekit::testing::CliResult;
using wirekit::testing::RunCli;

TEST(ScriptCli, PrintsWhatTheButtonWrote) {
  const struct {
    const char* args;
    std::string input;
    std::string out;
  } kCases[] = {
      {"extract-hex", "12 34 AB", "1234AB\n"},
      {"extract-hex", "0010  48 65 6c 6c 6f\n0020  21 0a\n", "48656c6c6f210a\n"},
      {"extract-hex", "1234", ""},
      {"extract-hex", "中文 ab", "ab\n"},
      {"extract-hex", "no pairs", "匹配失败，请检检查正则语句是否有误，数量：0\n"},
      {"json-list", "[1, 2.5, true, null]", "1,2.5,true,null,\n"},
      {"json-list", R"([[1,2],{"a":3}])", "[1,2],{\"a\":3},\n"},
      {"json-list", R"({"a":"中文","b":[2]})", "\"中文\",[2],\n"},
      {"json-list", "[]\n", ""},
      {"json-list", "while(1){}", ""},
  };
  for (const auto& c : kCases) {
    const Result r = RunCli(c.args, c.input);
    EXPECT_EQ(r.status, 0) << c.args << " " << c.input;
    EXPECT_EQ(r.out, c.out) << c.args << " " << c.input;
  }
}

double ChildrenSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(ScriptCli, EndlessScriptEndsWithinTheTimeLimit) {
  const double before = ChildrenSeconds();
  const Result r = RunCli("json-list", "[(function () { for (;;) {} })()]");
  // The limit is about two seconds of processor time (wall time depends on
  // the machine's load); start-up and the rest of the run add little.
  EXPECT_LT(ChildrenSeconds() - before, 4.0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST(ScriptCli, AMissingWorkerFailsTheCommand) {
  // The scripts run in a worker program beside wirekit-cli; without it no
  // script runs: nothing is printed, standard error says why and the status
  // says the command could not run. A program that is not a worker fails
  // the same way.
  for (const char* worker : {"/nonexistent/wirekit-script", "/bin/true"}) {
    setenv("WIREKIT_SCRIPT_WORKER", worker, 1);
    const Result r = RunCli("json-list", "[1, 2]");
    unsetenv("WIREKIT_SCRIPT_WORKER");
    EXPECT_EQ(r.status, 2) << worker;
    EXPECT_EQ(r.out, "") << worker;
    EXPECT_NE(r.err.find(std::string("script worker ") + worker), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("wirekit-cli: json-list: no script could run, nothing was listed\n"), std::string::npos)
        << r.err;
  }
}

}  // namespace
