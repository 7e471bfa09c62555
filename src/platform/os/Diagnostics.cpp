/*
 * Passes error reports to one replaceable sink and turns a bad index into a report or, in strict
 * mode, an abort.
 */
#include "platform/os/Diagnostics.h"

#include <cstdio>
#include <cstdlib>

namespace os {
namespace {
void Stderr_Sink(int code, const std::string& text) {
  std::fprintf(stderr, "Err code = %d  %s\n", code, text.c_str());
}
Error_Sink g_sink = &Stderr_Sink;
bool g_strict = false;
}  // namespace

void Set_Error_Sink(Error_Sink sink) { g_sink = sink ? sink : &Stderr_Sink; }

void Report_Error(int code, const std::string& text) {
  Error_Sink s = g_sink;
  try {
    s(code, text);
  } catch (...) {
    // A report must never turn into a failure of its own.
  }
}

void Set_Strict_Checks(bool on) { g_strict = on; }
bool Strict_Checks() { return g_strict; }

void Index_Out_Of_Range(std::int64_t index, std::int64_t first, std::int64_t last) {
  std::string text = "Index " + std::to_string(index) + " outside " + std::to_string(first) + ".." +
                     std::to_string(last);
  // Strict mode writes to standard error itself, bypassing the sink, so the text appears there
  // whichever sink is installed. Otherwise control returns to the caller after the report.
  if (g_strict) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
  }
  Report_Error(Err_Index_Out_Of_Range, text);
}

}  // namespace os
