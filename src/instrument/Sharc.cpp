#include "instrument/Sharc.h"

#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"

namespace Sharc {

uint8_t* Write_Result_End(uint8_t* p, int64_t Data_Bytes, uint32_t Time_Stamp, uint8_t Status,
                          int32_t Ryn_Model, bool& Pad) {
  const bool older = Result_Block::Older_Model(Ryn_Model);
  Pad = older && Data_Bytes % 2 != 0;
  if (Pad) *p++ = 0;
  Record_Bytes::Wr32(p, Time_Stamp);
  p += 4;
  if (older) *p++ = 1;  // the byte the host skips
  *p++ = Status;
  return p;
}

void Run_Sharc_Fixe_DDS(int32_t Frequency_Hz) {}

}  // namespace Sharc
