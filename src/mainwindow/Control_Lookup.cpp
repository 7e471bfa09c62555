/*
 * Turns a failed lookup by name into one message, which goes to the installed handler or, without
 * one, to the error log. Control faults are first checked against the names to come; handler
 * faults are not. Run_Main_Handler calls a handler by name with the main window as sender.
 */
#include "mainwindow/Control_Lookup.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <variant>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "mainwindow/Main_Scr.h"

namespace {

std::function<void(const std::string&)> Fault_Handler;  // empty: the error log

}  // namespace

bool Control_To_Come(std::string_view Name) {
  return std::ranges::find(Controls_To_Come, Name) != std::end(Controls_To_Come);
}

void Report_Control_Fault(const std::string& Routine, const std::string& Name, const std::string& Kind,
                          bool Exists) {
  if (Control_To_Come(Name)) return;
  const std::string Text = Exists ? Routine + ": " + Name + " of the main window is not a " + Kind
                                  : Routine + ": no " + Kind + " named " + Name + " in the main window";
  if (Fault_Handler) Fault_Handler(Text);
  else Info::Err_Log(Exists ? Err_Control_Kind : Err_Control_Unknown, Text);
}

void Report_Handler_Fault(const std::string& Routine, const std::string& Name) {
  const std::string Text = Routine + ": no handler named " + Name + " in the main window";
  if (Fault_Handler) Fault_Handler(Text);
  else Info::Err_Log(Err_Handler_Unknown, Text);
}

void Run_Main_Handler(const std::string& Name) {
  if (Main_Scr == nullptr) return;
  const gui::Event_Handler* h = Main_Scr->Find_Handler(Name);
  // A handler of another event type gives null here just as a missing one does, so both end in the
  // same report.
  const auto* f = h != nullptr ? std::get_if<gui::TNotify_Event>(h) : nullptr;
  if (f == nullptr) {
    Report_Handler_Fault("Run_Main_Handler", Name);
    return;
  }
  (*f)(Main_Scr);
}

// An empty function makes the tests above fall back to the log.
void Set_Control_Fault_Handler(std::function<void(const std::string& Message)> Handler) {
  Fault_Handler = std::move(Handler);
}
