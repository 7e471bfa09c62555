// The probe catalogue: the 80-byte record, the built-in file written when
// none exists, the probe lists of both windows and the entries behind their
// items, a damaged file, and the refresh's choice of the set-up's probes.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"

namespace {

template <class T>
T At(const std::vector<uint8_t>& b, size_t Offset) {
  T v;
  std::memcpy(&v, b.data() + Offset, sizeof v);
  return v;
}

std::vector<uint8_t> Bytes_Of(const TTR_Data& e) {
  std::vector<uint8_t> b(sizeof e);
  std::memcpy(b.data(), &e, sizeof e);
  return b;
}

TEST(Probe_Record, Every_Field_At_Its_Offset) {
  TTR_Data e{};
  MD_Compute::Set_Probe_Ref(e, "4 MHz 7.6 mm");
  e.Diam_Us_Tr = 7.6;
  e.Diam_Us_Foc = 2.5;
  e.Z_Foc = 50;
  e.Divergence = 1.22;
  e.Freq = 4000;
  e.Atten = 0.076953;
  e.NV_Probe = -1;
  const std::vector<uint8_t> b = Bytes_Of(e);
  ASSERT_EQ(b.size(), 80u);
  EXPECT_EQ(b[0], 12);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 13), "4 MHz 7.6 mm");
  EXPECT_EQ(At<double>(b, 24), 7.6);
  EXPECT_EQ(At<double>(b, 32), 2.5);
  EXPECT_EQ(At<double>(b, 40), 50.0);
  EXPECT_EQ(At<double>(b, 48), 1.22);
  EXPECT_EQ(At<int32_t>(b, 56), 4000);
  EXPECT_EQ(At<double>(b, 64), 0.076953);
  EXPECT_EQ(At<int32_t>(b, 72), -1);

  // A reference keeps 16 bytes, cut before a character that would not fit;
  // one read from a file is taken as 16 bytes whatever its length byte says,
  // and 8-bit text that is not UTF-8 reads as Windows-1252.
  MD_Compute::Set_Probe_Ref(e, "abcdefghijklmno\xc3\xa9");  // 15 + a 2-byte character
  EXPECT_EQ(e.Ref.Length, 15);
  EXPECT_EQ(MD_Compute::Probe_Ref(e), "abcdefghijklmno");
  std::memcpy(e.Ref.Chars, "0123456789abcdef", 16);
  e.Ref.Length = 200;
  EXPECT_EQ(MD_Compute::Probe_Ref(e), "0123456789abcdef");
  e.Ref.Length = 3;
  e.Ref.Chars[0] = 0xB5;  // micro sign in Windows-1252
  EXPECT_EQ(MD_Compute::Probe_Ref(e), "\xc2\xb5" "12");
  MD_Compute::Set_Probe_Ref(e, "Ideal");
  EXPECT_TRUE(MD_Compute::Is_Ideal(e));
  MD_Compute::Set_Probe_Ref(e, "Ideal ");
  EXPECT_FALSE(MD_Compute::Is_Ideal(e));
}

// The main window with its four probe lists, and a simulation window
// stand-in with the six lists the loader fills there.
class Probe_Lists : public ::testing::Test {
 protected:
  quor_test::Temp_Program_Dir Dir;
  upper_test::Main_Window W;
  std::vector<std::string> Messages;
  gui::Form Simul{nullptr};
  const std::vector<std::string> Simul_Lists = {"Combo_ZUZ_1D_Probe",  "Combo_ZUZ_2D_Tr_Rec", "Combo_ZUZ_3D_Tr_Rec",
                                                "Combo_ZUZ_2D_Tr_Emi", "Combo_ZUZ_3D_Tr_Emi", "Combo_ZUZMD_Probes"};

  Probe_Lists() {
    MD_Compute::Reset();
    Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string& l2,
                                       const std::string&, const std::string& a) {
      Messages.push_back(t + "|" + l1 + "|" + l2 + "|" + a);
      return 1;
    });
    for (const std::string& n : Simul_Lists) {
      auto* c = new gui::Combo_Box(&Simul);
      c->Set_Name(n);
    }
    MD_Compute::Set_Simul_Window(&Simul);
    Q.Freq_Emi = 4000;
  }
  ~Probe_Lists() override { MD_Compute::Reset(); }

  std::vector<std::string> Items(gui::Form& F, const std::string& Name) {
    std::vector<std::string> v;
    auto* c = F.Find_As<gui::Combo_Box>(Name);
    if (c == nullptr) return {"(no list " + Name + ")"};
    for (int i = 0; i < c->Count(); ++i) v.push_back(c->Item(i));
    return v;
  }
  std::vector<uint8_t> File() { return Dir.Read_Bytes("ZUZMD_Probes.bin"); }
};

TEST_F(Probe_Lists, No_File_Writes_The_Built_In_Catalogue_And_Lists_It) {
  MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
  const std::vector<uint8_t> f = File();
  ASSERT_EQ(f.size(), 2560u);
  EXPECT_EQ(std::memcmp(f.data(), Q.TR_Data.data(), 2560), 0);
  EXPECT_TRUE(Messages.empty());
  // Entry 17 is "Ideal" at the emitting frequency of the moment; 18-31 free.
  EXPECT_EQ(At<int32_t>(f, 17 * 80 + 56), 4000);
  EXPECT_EQ(std::string(f.begin() + 17 * 80 + 1, f.begin() + 17 * 80 + 6), "Ideal");
  for (int e = 0; e < 32; ++e) EXPECT_EQ(At<int32_t>(f, e * 80 + 72), e <= 17 ? 1 : -1) << e;
  EXPECT_EQ(Q.TR_Data[10].Diam_Us_Tr, 2.6);
  EXPECT_EQ(Q.TR_Data[4].Z_Foc, 50);

  std::vector<std::string> without, with;
  for (int e = 0; e < 17; ++e) without.push_back(MD_Compute::Probe_Ref(Q.TR_Data[e]));
  with = without;
  with.push_back("Ideal");
  for (int a = 0; a < 17; ++a)
    for (int b = a + 1; b < 17; ++b) EXPECT_NE(without[a], without[b]);
  for (const char* n : {"Combo_ZUZ_2D_Tr_Emi", "Combo_ZUZ_3D_Tr_Emi", "Combo_ZUZ_2D_Tr_Rec", "Combo_ZUZ_3D_Tr_Rec"})
    EXPECT_EQ(Items(W.Window(), n), without) << n;
  for (const char* n : {"Combo_ZUZ_1D_Probe", "Combo_ZUZ_2D_Tr_Rec", "Combo_ZUZ_3D_Tr_Rec"})
    EXPECT_EQ(Items(Simul, n), without) << n;
  for (const char* n : {"Combo_ZUZ_2D_Tr_Emi", "Combo_ZUZ_3D_Tr_Emi", "Combo_ZUZMD_Probes"})
    EXPECT_EQ(Items(Simul, n), with) << n;
  using MD_Compute::TProbe_Window;
  EXPECT_EQ(MD_Compute::Probe_List_Item(TProbe_Window::Simul, "Combo_ZUZ_2D_Tr_Emi", 17), 17);
  EXPECT_EQ(MD_Compute::Probe_List_Item(TProbe_Window::Main, "Combo_ZUZ_2D_Tr_Emi", 17), -1);
  // The main window's catalogue panel lists every probe but "Ideal".
  EXPECT_EQ(MD_Compute::Probe_List_Item(TProbe_Window::Main, "Combo_ZUZMD_Probes", 3), 3);
  EXPECT_EQ(MD_Compute::Probe_List_Item(TProbe_Window::Main, "Combo_ZUZMD_Probes", 17), -1);
}

TEST_F(Probe_Lists, A_Freed_Entry_Is_Skipped_And_Each_Item_Keeps_Its_Entry) {
  MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
  // A user's probe at 18 under the reference of entry 7; entry 5 freed.
  Q.TR_Data[18] = Q.TR_Data[7];
  Q.TR_Data[18].NV_Probe = Probe_User;
  Q.TR_Data[5].NV_Probe = Probe_Free;
  os::Write_File_Atomic(MD_Compute::Probes_File_Name(), Q.TR_Data.data(), 2560);
  Q.TR_Data.Fill(TTR_Data{});
  MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
  EXPECT_EQ(Q.TR_Data[18].NV_Probe, Probe_User);
  const std::vector<std::string> items = Items(W.Window(), "Combo_ZUZ_3D_Tr_Rec");
  ASSERT_EQ(items.size(), 17u);
  EXPECT_EQ(items[4], "2 MHz 9.2 mm");
  EXPECT_EQ(items[5], "2 MHz 5.3 mm");  // entry 6 follows entry 4
  EXPECT_EQ(items[16], "2 MHz 3.8 mm");
  using MD_Compute::TProbe_Window;
  EXPECT_EQ(MD_Compute::Probe_List_Entry(TProbe_Window::Main, "Combo_ZUZ_3D_Tr_Rec", 5), 6);
  EXPECT_EQ(MD_Compute::Probe_List_Entry(TProbe_Window::Main, "Combo_ZUZ_3D_Tr_Rec", 16), 18);
  EXPECT_EQ(MD_Compute::Probe_List_Item(TProbe_Window::Main, "Combo_ZUZ_3D_Tr_Rec", 5), -1);
  EXPECT_EQ(MD_Compute::Probe_List_Item(TProbe_Window::Simul, "Combo_ZUZMD_Probes", 18), 17);

  // The refresh selects the emitter's and the receivers' own items: entry
  // 18, not the first item of the same reference (entry 7).
  Q.Main_Initialize = false;
  Q.Tr_Data_Emi_Indice = 9;
  Q.Tr_Data_Rec_Indice = 18;
  Affi_Ryn::Update_Button_Value();
  for (const char* n : {"Combo_ZUZ_2D_Tr_Emi", "Combo_ZUZ_3D_Tr_Emi"})
    EXPECT_EQ(W.Find<gui::Combo_Box>(n)->Item_Index(), 8) << n;
  for (const char* n : {"Combo_ZUZ_2D_Tr_Rec", "Combo_ZUZ_3D_Tr_Rec"})
    EXPECT_EQ(W.Find<gui::Combo_Box>(n)->Item_Index(), 16) << n;
  // An entry the lists do not hold selects nothing.
  Q.Tr_Data_Rec_Indice = 5;
  Affi_Ryn::Update_Button_Value();
  EXPECT_EQ(W.Find<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Rec")->Item_Index(), -1);
}

TEST_F(Probe_Lists, A_Short_File_Leaves_It_Alone_And_Uses_The_Built_In_Probes) {
  const std::string damaged(1000, '\x07');
  Dir.Write("ZUZMD_Probes.bin", damaged);
  Q.TR_Data[3].Diam_Us_Tr = 99;
  MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
  EXPECT_EQ(Dir.Read("ZUZMD_Probes.bin"), damaged);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0],
            "WARNING|The probe file ZUZMD_Probes.bin could not be read|The built-in probes are used|Continue");
  EXPECT_EQ(Q.TR_Data[3].Diam_Us_Tr, 10.7);
  EXPECT_EQ(Items(W.Window(), "Combo_ZUZ_2D_Tr_Emi").size(), 17u);
  // Bytes beyond the catalogue are ignored.
  std::vector<uint8_t> longer(2600, 0);
  std::memcpy(longer.data(), Q.TR_Data.data(), 2560);
  Q.TR_Data[3].Diam_Us_Tr = 99;
  Dir.Write("ZUZMD_Probes.bin", longer);
  Messages.clear();
  MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(Q.TR_Data[3].Diam_Us_Tr, 10.7);
}

// A file whose every byte is there but whose entries no probe can have is
// damaged as a short one is: warned of, the built-in probes used, the
// user's file left as it is.
TEST_F(Probe_Lists, A_File_Of_Entries_No_Probe_Can_Have_Is_Refused) {
  MD_Compute::Built_In_Catalogue();
  const auto Catalogue = [](auto Change) {
    std::vector<uint8_t> f(2560);
    auto T = Q.TR_Data;
    Change(T);
    std::memcpy(f.data(), T.data(), f.size());
    return f;
  };
  std::vector<uint8_t> Random(2560);
  uint32_t x = 12345;
  for (uint8_t& b : Random) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } Cases[] = {
      {"all zeros", std::vector<uint8_t>(2560, 0)},
      {"random bytes", Random},
      {"an unknown kind of entry", Catalogue([](auto& T) { T[20].NV_Probe = 7; })},
      {"a user probe without a name", Catalogue([](auto& T) { MD_Compute::Set_Probe_Ref(T[2], ""); })},
      {"a control character in a name", Catalogue([](auto& T) { T[3].Ref.Chars[1] = 0x01; })},
      {"a name longer than its field", Catalogue([](auto& T) { T[3].Ref.Length = 40; })},
      {"a frequency of 0", Catalogue([](auto& T) { T[4].Freq = 0; })},
      {"a face diameter that is not a number", Catalogue([](auto& T) { T[5].Diam_Us_Tr = std::nan(""); })},
      {"a focal diameter of 0", Catalogue([](auto& T) { T[6].Diam_Us_Foc = 0; })},
      {"an infinite focal distance", Catalogue([](auto& T) { T[8].Z_Foc = HUGE_VAL; })},
      {"a negative attenuation", Catalogue([](auto& T) { T[9].Atten = -1; })},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Write("ZUZMD_Probes.bin", c.Bytes);
    Q.TR_Data[3].Diam_Us_Tr = 99;
    Messages.clear();
    MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
    EXPECT_EQ(File(), c.Bytes);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0],
              "WARNING|The probe file ZUZMD_Probes.bin could not be read|The built-in probes are used|Continue");
    EXPECT_EQ(Q.TR_Data[3].Diam_Us_Tr, 10.7);
    EXPECT_EQ(Items(W.Window(), "Combo_ZUZ_2D_Tr_Emi").size(), 17u);
  }

  // What a user can type in the catalogue panel is kept: the panel's
  // extreme values, a name with an accented letter, a free entry's
  // leftovers.
  const std::vector<uint8_t> Users = Catalogue([](auto& T) {
    TTR_Data& e = T[18];
    e = T[7];
    e.NV_Probe = Probe_User;
    MD_Compute::Set_Probe_Ref(e, "Sonde \xc3\xa9t\xc3\xa9");
    e.Freq = 1;
    e.Diam_Us_Tr = 10000;
    e.Diam_Us_Foc = 1;
    e.Z_Foc = -100;
    e.Divergence = -100;
    e.Atten = 0;
    T[19].Freq = -5;
    T[19].Diam_Us_Tr = std::nan("");
  });
  Dir.Write("ZUZMD_Probes.bin", Users);
  Messages.clear();
  MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(Q.TR_Data[18].Z_Foc, -100);
  EXPECT_EQ(Items(W.Window(), "Combo_ZUZ_2D_Tr_Emi").back(), "Sonde \xc3\xa9t\xc3\xa9");
}

}  // namespace
