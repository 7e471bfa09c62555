#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/usb/Libftdi_Driver.h"

// No instrument is connected where the tests run, and a container may have no
// USB subsystem at all: the driver must answer either way, never crash.

namespace {

using namespace usb;

TEST(Libftdi_Driver, The_Device_List_Holds_Only_Instrument_Chips_Or_Fails_Cleanly) {
  Libftdi_Driver driver;
  std::vector<Device_Info> list{Device_Info{}};
  ASSERT_EQ(driver.Get_Device_Info_List(list), Status::Ok);
  EXPECT_TRUE(list.empty()) << "a list before any scan";

  std::uint32_t count = 99;
  const Status s = driver.Create_Device_Info_List(count);
  ASSERT_EQ(driver.Get_Device_Info_List(list), Status::Ok);
  if (s != Status::Ok) {
    EXPECT_EQ(count, 0u) << Status_Name(s);
    EXPECT_TRUE(list.empty());
    return;
  }
  // Ok: on a machine with an FTDI cable of the same products there may be
  // entries, but only of those products and within the record's fields.
  EXPECT_EQ(count, list.size());
  for (const Device_Info& d : list) {
    EXPECT_TRUE(d.Id == 0x04036001u || d.Id == 0x04036010u) << std::hex << d.Id;
    EXPECT_EQ(d.Flags, 0u);
    EXPECT_LE(d.Serial.size(), 15u);
    EXPECT_LE(d.Description.size(), 63u);
  }
}

TEST(Libftdi_Driver, Opening_A_Serial_No_Chip_Has_Fails_Without_A_Handle) {
  Libftdi_Driver driver;
  Handle h = 7;
  EXPECT_EQ(driver.Open_By_Serial("", h), Status::Device_Not_Found);
  EXPECT_EQ(h, 0u);
  h = 7;
  EXPECT_NE(driver.Open_By_Serial("QV-NO-SUCH-SN", h), Status::Ok);
  EXPECT_EQ(h, 0u);
}

TEST(Libftdi_Driver, Every_Call_On_An_Unknown_Handle_Is_Invalid_Handle) {
  Libftdi_Driver driver;
  std::uint8_t buf[8] = {};
  std::uint32_t out = 99;
  struct Call {
    const char* name;
    std::function<Status(Handle)> call;
    bool counts = false;  // reports a byte count in out
  };
  const std::vector<Call> calls = {
      {"Close", [&](Handle h) { return driver.Close(h); }},
      {"Reset_Device", [&](Handle h) { return driver.Reset_Device(h); }},
      {"Set_Timeouts", [&](Handle h) { return driver.Set_Timeouts(h, 1000, 1000); }},
      {"Set_Latency_Timer", [&](Handle h) { return driver.Set_Latency_Timer(h, 2); }},
      {"Set_Bit_Mode", [&](Handle h) { return driver.Set_Bit_Mode(h, 0, Bit_Mode_Mpsse); }},
      {"Set_Reset_Pipe_Retry_Count", [&](Handle h) { return driver.Set_Reset_Pipe_Retry_Count(h, 1000); }},
      {"Purge", [&](Handle h) { return driver.Purge(h, Purge_Rx | Purge_Tx); }},
      {"Get_Queue_Status", [&](Handle h) { return driver.Get_Queue_Status(h, out); }, true},
      {"Read", [&](Handle h) { return driver.Read(h, buf, sizeof buf, out); }, true},
      {"Write", [&](Handle h) { return driver.Write(h, buf, sizeof buf, out); }, true},
  };
  for (const Handle h : {Handle{0}, Handle{1}, Handle{0x7fff1234}}) {
    for (const Call& c : calls) {
      out = 99;
      EXPECT_EQ(c.call(h), Status::Invalid_Handle) << c.name << " on " << h;
      if (c.counts) {
        EXPECT_EQ(out, 0u) << c.name << ": a count left over on a failed call";
      }
    }
  }
}

}  // namespace
