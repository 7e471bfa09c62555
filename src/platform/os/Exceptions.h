#pragma once
// The exception types of the system. The message is empty unless the raiser
// adds a detail for the error log; the file layer's failure also carries the
// system's short reason, which the user is shown.
#include <stdexcept>
#include <string>

struct Quor_Exception : std::runtime_error {
  explicit Quor_Exception(const std::string& what = std::string()) : std::runtime_error(what) {}
};

// A call of the USB driver failed.
struct EUSB_Driver_Error : Quor_Exception {
  using Quor_Exception::Quor_Exception;
};

// A USB read was still short after its retries.
struct EUSB_TimeOut_Error : Quor_Exception {
  using Quor_Exception::Quor_Exception;
};

// The profile memory could not be released before it is reserved again.
struct QUOR_Memory_Error : Quor_Exception {
  using Quor_Exception::Quor_Exception;
};

// Any failure of the binary file layer (open, read, write, seek, close).
struct EIn_Out_Error : Quor_Exception {
  using Quor_Exception::Quor_Exception;
  EIn_Out_Error(const std::string& what, const std::string& reason) : Quor_Exception(what), reason_(reason) {}
  // What went wrong in the system's words ("No space left on device"),
  // without the operation and the file; the whole message when the raiser
  // gave no reason.
  std::string Reason() const { return reason_.empty() ? std::string(what()) : reason_; }

 private:
  std::string reason_;
};
