// The instrument layer's link: the TGC memory of one channel reaches the
// board through the driver it is given; without one it fails as a closed
// device does.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Board_Fixture.h"
#include "engine/Error_Codes.h"
#include "instrument/Ryn_Link.h"
#include "platform/os/Exceptions.h"

namespace {

using quor_test::Bytes;

class Ryn_Link_Test : public quor_test::Board_Fixture {
 protected:
  void SetUp() override {
    Board_Fixture::SetUp();
    Open(Model_RynD);
  }
};

TEST_F(Ryn_Link_Test, Loads_One_Channels_Tgc_Through_Its_Driver) {
  for (std::size_t i = 0; i < 2048; ++i) Q.Tgc_Values[static_cast<int64_t>(i)] = static_cast<uint8_t>(i % 251);
  Q.Execute_Reg = 0x598;
  Q.Status_Reg = 0x323;
  TRyn_Link link(nullptr, &Emu);
  link.Fill_RAM_TGC(4);
  const std::vector<Bytes> w = Writes();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0], (Bytes{16, 8, 3, 0x23, 0, 8, 0x98, 0x05}));
  EXPECT_EQ(Bytes(Board().Tgc[3].begin(), Board().Tgc[3].end()), Bytes(Q.Tgc_Values.begin(), Q.Tgc_Values.end()));

  Emu.Clear_Transcript();
  TRyn_Link no_device;
  EXPECT_THROW(no_device.Fill_RAM_TGC(4), EUSB_Driver_Error);
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(Logged(Err_D2XX_Call, "In Fill_RAM_TGC: no instrument connected"));
}

}  // namespace
