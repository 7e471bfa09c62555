#pragma once
// Measurement files built field by field from their documented layouts, for
// the reader's tests: the current header (31,268 bytes), the older header of
// the versions up to 2.00.0 (22,852 bytes), gate-depth blocks, current
// profile records and the records of the versions up to 1.02.1.
#include <cstdint>
#include <string>
#include <vector>

namespace quor_test {

using File_Bytes = std::vector<uint8_t>;

void Add16(File_Bytes& b, uint16_t v);
void Add32(File_Bytes& b, uint32_t v);

// "BINQUORV" + version + CR LF, padded or cut to 16 bytes.
File_Bytes File_Identifier(const std::string& Type, const std::string& Version);

// The current header: identifier, comment field (text, zero fill, CR LF),
// 20 signature bytes, 10 x 256 slots, 10 x 2048 TGC bytes.
File_Bytes Current_Header(const std::string& Type, const std::string& Version, const std::string& Comment,
                          const std::vector<int32_t>& Slots, const std::vector<uint8_t>& Tgc,
                          uint8_t Signature_Fill = 0);
// The header up to 2.00.0: identifier, comment, signature, channel 1's 256
// slots, 800 bytes, 20,480 TGC bytes.
File_Bytes Old_Header(const std::string& Version, const std::string& Comment, const std::vector<int32_t>& Slots_Ch1,
                      const std::vector<uint8_t>& Tgc);

// A current record: length, one sub-block of Type with the values, end mark,
// stamp (0.1 ms), block, mark, sync status, zero, channel, length.
File_Bytes Profile_Record(uint8_t Type, const std::vector<uint8_t>& Values, uint32_t Stamp, uint16_t Block,
                          uint8_t Channel, uint8_t Mark = 0);
// A gate-depth block with one depth sub-block (type 25).
File_Bytes Depth_Record(const std::vector<int16_t>& Depths, uint8_t Channel);
// A record of the versions up to 1.02.1: length L, the values, the time stamp
// in microseconds, 4 ignored bytes, block byte, channel byte, 2 ignored bytes.
File_Bytes V1_Record(const std::vector<uint8_t>& Values, uint32_t Stamp_us, uint8_t Block, uint8_t Channel);

void Append(File_Bytes& to, const File_Bytes& from);

}  // namespace quor_test

namespace quor_test {

// A previous-generation file: "BINPLEN" identifier, 1024 bytes of abstract,
// 476 comment bytes, 20 signature bytes, the old vector (256 slots above
// version 4.00.0, 128 up to it), 20 x 10 multiplexer integers, 10 x 1024
// TGC bytes; then the records.
File_Bytes Plen_Header(const std::string& Version, const std::string& Comment, const std::vector<int32_t>& Slots,
                       const std::vector<int32_t>& Mpx_Arrays, uint8_t Tgc_Fill);
// A previous-generation record: length L, the data, the time stamp in
// microseconds at L - 14, 8 bytes, the trigger-sequence byte at L - 6, the
// channel at L - 5, L again at L - 4, 2 bytes.
File_Bytes Plen_Record(const std::vector<uint8_t>& Data, uint32_t Stamp_us, uint8_t Channel);

}  // namespace quor_test
