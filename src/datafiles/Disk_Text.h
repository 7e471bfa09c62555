#pragma once
// The text exports of a recording: the value file (".ADD", a column per gate
// and a line per profile), the statistics file ("_Stat.ADD") and the
// time-between-profiles file ("_TBP.ADD"). Lines end with CR LF, cells are
// separated by TAB, numbers use the user's decimal separator.
#include <cstdint>
#include <string>

namespace os {
class Buffered_Writer;
}

namespace Disk {

// "ASCQUORV6.07.3" CR LF, then, when the comment memo has lines, the lines
// (each ended by CR LF) in 510 bytes, cut at a character boundary and padded
// with NUL, and CR LF; with an empty memo just CR LF.
std::string Asci_First_Line();
// The title, depth and unit lines of a record under the current channel's
// parameters.
std::string Make_String_Depth_And_Legende(const uint8_t* Record);
// The value line of a record: its values, then time stamp, block, channel.
void Write_Profile_Line(const uint8_t* Record, os::Buffered_Writer& F);
// The time stamp of every record in memory (marked ones included) and its
// distance to the previous one, written through the atomic writer: 0
// written, 1 when it could not be written (shown to the user, logged).
int32_t Create_TBP_ASCI_File();

}  // namespace Disk
