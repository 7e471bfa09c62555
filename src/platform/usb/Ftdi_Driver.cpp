/*
 * Turns status codes into fixed texts for the log; the strings are literals, so callers may keep
 * the pointer.
 */
#include "platform/usb/Ftdi_Driver.h"

namespace usb {

const char* Status_Name(Status s) {
  switch (s) {
    case Status::Ok: return "Ok";
    case Status::Invalid_Handle: return "Invalid_Handle";
    case Status::Device_Not_Found: return "Device_Not_Found";
    case Status::Device_Not_Opened: return "Device_Not_Opened";
    case Status::Io_Error: return "Io_Error";
    case Status::Insufficient_Resources: return "Insufficient_Resources";
    case Status::Invalid_Parameter: return "Invalid_Parameter";
    case Status::Other_Error: return "Other_Error";
  }
  // Reached only by a value that matches no enumerator, such as a cast integer.
  return "Unknown";
}

}  // namespace usb
