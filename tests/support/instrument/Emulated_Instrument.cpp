#include "support/instrument/Emulated_Instrument.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace quor_test {

const char* Call_Name(TEmu_Call c) {
  switch (c) {
    case TEmu_Call::Create_List: return "Create_List";
    case TEmu_Call::Get_List: return "Get_List";
    case TEmu_Call::Open: return "Open";
    case TEmu_Call::Close: return "Close";
    case TEmu_Call::Reset: return "Reset";
    case TEmu_Call::Set_Timeouts: return "Set_Timeouts";
    case TEmu_Call::Set_Latency: return "Set_Latency";
    case TEmu_Call::Set_Bit_Mode: return "Set_Bit_Mode";
    case TEmu_Call::Set_Retry_Count: return "Set_Retry_Count";
    case TEmu_Call::Purge: return "Purge";
    case TEmu_Call::Queue_Status: return "Queue_Status";
    case TEmu_Call::Read: return "Read";
    case TEmu_Call::Write: return "Write";
    case TEmu_Call::Reset_Port: return "Reset_Port";
  }
  return "?";
}

namespace {

// SX port bits that reach the PLD's ISP port.
constexpr std::uint8_t Port_A_Isp_Disabled = 0x02;
constexpr std::uint8_t Port_A_Mode = 0x04;
constexpr std::uint8_t Port_B_Sdi = 0x10;
// The SX's port A has four lines: a read-back shows only these.
constexpr std::uint8_t Port_A_Lines = 0x0F;
constexpr std::uint8_t Fifo_Not_Empty_Bit = 0x20;
// Port A bit 0 holds the ADSP-21262 in reset.
constexpr std::uint8_t Port_A_Dsp_Reset = 0x01;
// The RynE's low GPIO lines: chip select (low: selected), the DSP's reset
// (low: held), the DSP's ready line (low: results wait).
constexpr std::uint8_t Gpio_Chip_Select = 0x08;
constexpr std::uint8_t Gpio_Dsp_Reset = 0x10;
constexpr std::uint8_t Gpio_Dsp_Ready = 0x40;
// The RynE DSP's transfers: a count byte (IQ: a 4-byte header), whole frames.
constexpr std::size_t Max_Count = 255;
constexpr std::size_t Transfer_Frame = 16;
constexpr std::size_t IQ_Header = 4;
constexpr std::int64_t IQ_Piece = 512;
constexpr std::int64_t Min_Period_ns = 1'000;

constexpr int32_t Pld_Rows = 134;
constexpr std::size_t Pld_Half = 20;
constexpr std::size_t Tgc_Bytes = 2048;

enum class TIsp_State { Idle, Shift, Execute };

// Total length of the SX command in c (command byte first), or 0 while the
// bytes received so far do not tell it yet. Unknown command bytes are one
// byte long: the SX skips them.
std::size_t Sx_Command_Length(const std::vector<std::uint8_t>& c) {
  switch (c[0]) {
    case 1: return 3;
    case 3: return 4;
    case 4: return 2;
    case 5: return c.size() < 3 ? 0 : 3 + (c[1] | (std::size_t{c[2]} << 8));
    case 6: return 4;
    case 7: return 3;
    case 8: return 1;
    case 9: return 2;
    case 10: return c.size() < 2 ? 0 : 2 + std::size_t{c[1]};
    case 11: return 2;
    case 12: return 1;
    case 13: return 1;
    case 14: return 3;
    case 15: return 4;
    case 16: return 8 + Tgc_Bytes;
    case 17: return 28;
    case 18: return 3;
    case 19: return 1;
    default: return 1;
  }
}

bool Is_Tms_Opcode(std::uint8_t op) {
  return op == 0x4A || op == 0x4B || op == 0x6A || op == 0x6B || op == 0x6E || op == 0x6F;
}
bool Is_Shift_Opcode(std::uint8_t op) { return (op >= 0x10 && op <= 0x3F) || Is_Tms_Opcode(op); }

// Total length of the MPSSE command in c, or 0 while not yet known. An
// invalid opcode is one byte: the engine answers it and takes the next byte
// as a new opcode.
std::size_t Mpsse_Command_Length(const std::vector<std::uint8_t>& c) {
  const std::uint8_t op = c[0];
  if (Is_Shift_Opcode(op)) {
    const bool tms = Is_Tms_Opcode(op);
    const bool writes = tms || (op & 0x10) != 0;
    if (tms || (op & 0x02) != 0) return writes ? 3 : 2;  // bit mode: length, data byte
    if (c.size() < 3) return 0;
    const std::size_t n = (c[1] | (std::size_t{c[2]} << 8)) + 1;
    return 3 + (writes ? n : 0);
  }
  switch (op) {
    case 0x80: case 0x82: case 0x86: case 0x8F: case 0x9C: case 0x9D: case 0x9E: return 3;
    case 0x8E: return 2;
    default: return 1;
  }
}

}  // namespace

namespace emu_detail {

// What the emulator keeps per device beside its public state.
struct TDevice_State {
  std::deque<std::uint8_t> Rx;
  Emulated_Instrument::TSettings Settings;
  usb::Handle Handle = 0;               // our live handle, 0 when not open
  std::vector<std::uint8_t> Sx_Cmd;     // the SX command being received
  std::vector<std::uint8_t> Mpsse_Cmd;  // the MPSSE command being received
  // The PLD's ISP port
  bool Isp_Enabled = false;
  TIsp_State Isp = TIsp_State::Idle;
  std::uint8_t Instruction = 0;
  int32_t Row = 0;  // 1-based; 0: none
  std::array<std::uint8_t, Pld_Half> Data_Reg{};
};

}  // namespace emu_detail

struct Emulated_Instrument::TImpl {
  using TDevice_State = emu_detail::TDevice_State;
  struct TFault_State {
    TEmu_Fault Fault;
    int32_t Skip;  // calls of its kind still to let through
    int32_t Left;  // calls still to fail; <0: all
  };
  struct TEvent {
    std::size_t Device;
    std::int64_t At, Replug;
    std::string New_Serial;
    bool Unplugged = false;
  };

  std::vector<TDevice_State> State;
  std::map<usb::Handle, std::size_t> Live;  // open handles
  std::set<usb::Handle> Dead;               // handles of unplugged devices, until closed
  usb::Handle Next_Handle = 0x1000;
  std::vector<usb::Device_Info> Snapshot;
  std::vector<TFault_State> Faults;
  std::vector<TEvent> Events;

  void Apply_Events(std::vector<TEmu_Device>& devices, std::int64_t now);
  void Remove(TEmu_Device& d, std::size_t i);

  TDevice_State& Of(std::size_t i) {
    if (State.size() <= i) State.resize(i + 1);
    return State[i];
  }

  // The fault that this call of kind c meets, if any: every pending fault of
  // the kind counts the call; the first one due applies.
  std::optional<TEmu_Fault> Take_Fault(TEmu_Call c) {
    std::optional<TEmu_Fault> hit;
    for (auto& f : Faults) {
      if (f.Fault.Call != c) continue;
      if (f.Skip > 0) {
        --f.Skip;
      } else if (!hit) {
        hit = f.Fault;
        if (f.Left > 0) --f.Left;
      }
    }
    std::erase_if(Faults, [](const TFault_State& f) { return f.Left == 0; });
    return hit;
  }
};

namespace {

using emu_detail::TDevice_State;

void Reply(TDevice_State& s, std::uint8_t b) { s.Rx.push_back(b); }

// ---- The PLD's ISP port

bool Isp_Port_Enabled(const TEmu_Device& d) { return (d.Board.Port_A & Port_A_Isp_Disabled) == 0; }

// Enabling or disabling the ISP port puts its state machine in Idle.
void Isp_Follow_Port(const TEmu_Device& d, TDevice_State& s) {
  const bool en = Isp_Port_Enabled(d);
  if (en != s.Isp_Enabled) {
    s.Isp_Enabled = en;
    s.Isp = TIsp_State::Idle;
    s.Instruction = 0;
    s.Row = 0;
  }
}

// MODE and SDI high with a clock: Idle -> Shift -> Execute -> Shift.
void Isp_Change_State(TDevice_State& s) {
  s.Isp = s.Isp == TIsp_State::Shift ? TIsp_State::Execute : TIsp_State::Shift;
}

bool Isp_Row_Valid(const TDevice_State& s) { return s.Row >= 1 && s.Row <= Pld_Rows; }

std::size_t Isp_Half_Offset(const TDevice_State& s, bool second) {
  return static_cast<std::size_t>(s.Row - 1) * 2 * Pld_Half + (second ? Pld_Half : 0);
}

// Programming only clears bits: an E2 cell goes from erased (1) to 0.
template <typename It>
void Isp_Program(It cells, const std::array<std::uint8_t, Pld_Half>& data) {
  for (std::size_t i = 0; i < Pld_Half; ++i) cells[i] &= data[i];
}

// The instruction runs while MODE and SDI are low in the Execute state.
void Isp_Execute(TEmu_Pld& p, TDevice_State& s) {
  switch (s.Instruction) {
    case 1: case 2: break;  // shifts: they act through commands 14, 10, 9
    case 17: std::copy(p.Signature.begin(), p.Signature.end(), s.Data_Reg.begin()); break;
    case 10: case 11:
      if (!Isp_Row_Valid(s)) {
        ++p.Isp_Errors;
        break;
      }
      std::copy_n(p.Fuses.begin() + Isp_Half_Offset(s, s.Instruction == 11), Pld_Half, s.Data_Reg.begin());
      break;
    case 16:
      p.Fuses.fill(0xFF);
      p.Signature.fill(0xFF);
      ++p.Erase_Count;
      break;
    case 15:
      Isp_Program(p.Signature.begin(), s.Data_Reg);
      ++p.Program_Count;
      break;
    case 7: case 8:
      if (!Isp_Row_Valid(s)) {
        ++p.Isp_Errors;
        break;
      }
      Isp_Program(p.Fuses.begin() + Isp_Half_Offset(s, s.Instruction == 8), s.Data_Reg);
      ++p.Program_Count;
      break;
    default: ++p.Isp_Errors; break;
  }
}

// Command 7 sets both ports; in the Execute state the new MODE and SDI
// levels act: both low runs the instruction, both high ends it (back to
// Shift, as after a programming pulse), MODE alone high goes to Idle.
void Isp_Latch(TEmu_Device& d, TDevice_State& s) {
  if (!s.Isp_Enabled || s.Isp != TIsp_State::Execute) return;
  const bool mode = (d.Board.Port_A & Port_A_Mode) != 0;
  const bool sdi = (d.Board.Port_B & Port_B_Sdi) != 0;
  if (!mode && !sdi) Isp_Execute(d.Board.Pld, s);
  else if (mode && sdi) s.Isp = TIsp_State::Shift;
  else if (mode) s.Isp = TIsp_State::Idle;
}

bool Isp_Shifting_Data(const TDevice_State& s) { return s.Isp == TIsp_State::Execute && s.Instruction == 2; }

void Isp_Command(TEmu_Device& d, TDevice_State& s, const std::vector<std::uint8_t>& c) {
  auto& p = d.Board.Pld;
  const bool on = s.Isp_Enabled;
  switch (c[0]) {
    case 9: {  // Store_Data: the SX clocks n bytes out of the PLD; nothing
               // drives the line when the port is off, it reads zeros
      const bool ok = on && Isp_Shifting_Data(s);
      if (on && !ok) ++p.Isp_Errors;
      for (std::size_t i = 0; i < c[1]; ++i) Reply(s, ok && i < Pld_Half ? s.Data_Reg[i] : 0);
      break;
    }
    case 10:  // Shift_Data
      if (!on) break;
      if (!Isp_Shifting_Data(s) || c[1] != Pld_Half) ++p.Isp_Errors;
      if (Isp_Shifting_Data(s)) std::copy_n(c.begin() + 2, std::min<std::size_t>(c[1], Pld_Half), s.Data_Reg.begin());
      break;
    case 11:  // an instruction, then change state
      if (!on) break;
      if (s.Isp == TIsp_State::Shift) {
        s.Instruction = c[1];
        p.Instructions.push_back(c[1]);
        s.Isp = TIsp_State::Execute;
      } else {
        ++p.Isp_Errors;
        Isp_Change_State(s);
      }
      break;
    case 12:
      if (on) Isp_Change_State(s);
      break;
    case 13:
      if (on) s.Isp = TIsp_State::Idle;
      break;
    case 14:  // a row address, with the number of rows of the device
      if (!on) break;
      if (s.Isp == TIsp_State::Execute && s.Instruction == 1 && c[2] == Pld_Rows && c[1] >= 1 && c[1] <= Pld_Rows) {
        s.Row = c[1];
      } else {
        ++p.Isp_Errors;
        s.Row = 0;
      }
      break;
  }
}

// ---- The DSP

// The DSP enters or leaves reset. Entering drops its results and stops it;
// leaving is counted (the caller restarts a pending start and tells the
// test).
void Dsp_Reset(TEmu_Device& d, bool reset) {
  if (reset == d.Dsp.In_Reset) return;
  d.Dsp.In_Reset = reset;
  if (reset) {
    d.Dsp.Running = false;
    d.Board.Results.clear();
    d.Mpsse.Results.clear();
  } else {
    ++d.Dsp.Releases;
  }
}

void Sx_Follow_Dsp_Reset(TEmu_Device& d) { Dsp_Reset(d, (d.Board.Port_A & Port_A_Dsp_Reset) != 0); }

void Mpsse_Follow_Dsp_Reset(TEmu_Device& d) {
  const auto& m = d.Mpsse;
  Dsp_Reset(d, (m.Low_Dir & Gpio_Dsp_Reset) != 0 && (m.Low_Value & Gpio_Dsp_Reset) == 0);
}

// The chip select went low: the DSP's next transfer, when results wait and
// the previous one has been read.
void Mpsse_Chip_Selected(TEmu_Device& d) {
  auto& m = d.Mpsse;
  if (m.Results.empty() || !m.Spi_In.empty()) return;
  const std::size_t n = std::min(Max_Count, m.Results.size());
  m.Spi_In.push_back(static_cast<std::uint8_t>(n));
  if (d.Dsp.Setup.IQ) m.Spi_In.insert(m.Spi_In.end(), IQ_Header - 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    m.Spi_In.insert(m.Spi_In.end(), m.Results.front().begin(), m.Results.front().end());
    m.Results.pop_front();
  }
  while (m.Spi_In.size() % Transfer_Frame != 0) m.Spi_In.push_back(0);
  ++m.Transfers;
}

// ---- The SX board

void Sx_Command(TEmu_Device& d, TDevice_State& s, const std::vector<std::uint8_t>& c) {
  auto& b = d.Board;
  auto ack = [&](std::uint8_t cmd) {
    auto it = b.Ack.find(cmd);
    Reply(s, it == b.Ack.end() ? 1 : it->second);
  };
  switch (c[0]) {
    case 1:  // board reset: both ports set, two bytes back (their read-back)
      b.Port_A = c[1];
      b.Port_B = c[2];
      ++b.Resets;
      Isp_Follow_Port(d, s);
      Sx_Follow_Dsp_Reset(d);
      Reply(s, b.Port_A & Port_A_Lines);
      Reply(s, b.Port_B);
      break;
    case 3: {  // port write, with the port read back on request
      const bool a = c[1] == 0;
      (a ? b.Port_A : b.Port_B) = c[2];
      Isp_Follow_Port(d, s);
      Sx_Follow_Dsp_Reset(d);
      if (c[3] != 0) Reply(s, a ? static_cast<std::uint8_t>((b.Port_A & Port_A_Lines) ^ b.Echo_Xor_A)
                                : static_cast<std::uint8_t>(b.Port_B ^ b.Echo_Xor_B));
      break;
    }
    case 4:
      Reply(s, static_cast<std::uint8_t>((b.Status_Other_Bits & ~Fifo_Not_Empty_Bit) |
                                         (b.Fifo_Not_Empty || !b.Results.empty() ? Fifo_Not_Empty_Bit : 0)));
      break;
    case 5:
      b.Fifo_Code.insert(b.Fifo_Code.end(), c.begin() + 3, c.end());
      ++b.Code_Loads;
      ack(5);
      break;
    case 6: {
      const std::size_t n = c[1] | (std::size_t{c[2]} << 8);
      if (n == 0) break;  // nothing to relay in pieces of nothing
      while (!b.Results.empty()) {
        auto r = std::move(b.Results.front());
        b.Results.pop_front();
        r.resize(std::max<std::size_t>((r.size() + n - 1) / n, 1) * n, 0);
        for (std::size_t i = 0; i < r.size(); ++i) {
          Reply(s, r[i]);
          if ((i + 1) % n != 0) continue;
          const bool more = i + 1 < r.size() || !b.Results.empty();
          Reply(s, static_cast<std::uint8_t>((b.Status_Other_Bits & ~Fifo_Not_Empty_Bit) |
                                             (more ? Fifo_Not_Empty_Bit : 0)));
        }
      }
      break;
    }
    case 7:
      b.Port_A = c[1];
      b.Port_B = c[2];
      Isp_Follow_Port(d, s);
      Sx_Follow_Dsp_Reset(d);
      Isp_Latch(d, s);
      break;
    case 8:
      b.Port_A &= static_cast<std::uint8_t>(~Port_A_Mode);
      b.Port_B &= static_cast<std::uint8_t>(~Port_B_Sdi);
      break;
    case 9: case 10: case 11: case 12: case 13: case 14: Isp_Command(d, s, c); break;
    case 15: {
      // Both words travel under the same command; the board tells them apart
      // by bits 0-1 (both set: the mode word, both clear: the control word).
      const auto w = static_cast<std::uint16_t>(c[2] | (c[3] << 8));
      b.Word_15.push_back(w);
      if ((w & 3) == 3) b.Status_Reg = w;
      else if ((w & 3) == 0) b.Execute_Reg = w;
      break;
    }
    case 16:
      std::copy_n(c.begin(), b.Tgc_Header.size(), b.Tgc_Header.begin());
      if (c[2] < b.Tgc.size()) std::copy_n(c.begin() + 8, Tgc_Bytes, b.Tgc[c[2]].begin());
      ack(16);
      break;
    case 17:
      std::copy_n(c.begin() + 3, b.Filter_A.size(), b.Filter_A.begin());
      std::copy_n(c.begin() + 16, b.Filter_B.size(), b.Filter_B.begin());
      ++b.Filter_Loads;
      ack(17);
      break;
    case 18: b.Gain = c[2]; break;
    case 19: Reply(s, b.Version); break;
    default: b.Unknown_Commands.push_back(c[0]); break;
  }
}

// ---- The MPSSE engine

std::uint8_t Mpsse_Clock_In(TEmu_MPSSE& m, std::optional<std::uint8_t> out) {
  if (m.Loopback && out) return *out;
  if (m.Spi_In.empty()) return 0xFF;
  const std::uint8_t b = m.Spi_In.front();
  m.Spi_In.pop_front();
  return b;
}

void Mpsse_Command(TEmu_Device& d, TDevice_State& s, const std::vector<std::uint8_t>& c) {
  TEmu_MPSSE& m = d.Mpsse;
  const std::uint8_t op = c[0];
  if (Is_Shift_Opcode(op)) {
    const bool tms = Is_Tms_Opcode(op);
    const bool writes = tms || (op & 0x10) != 0;
    const bool reads = (op & 0x20) != 0;
    if (tms || (op & 0x02) != 0) {
      std::optional<std::uint8_t> out;
      if (writes) {
        out = c[2];
        m.Spi_Out.push_back(c[2]);
      }
      if (reads) Reply(s, Mpsse_Clock_In(m, out));
      return;
    }
    const std::size_t n = (c[1] | (std::size_t{c[2]} << 8)) + 1;
    for (std::size_t i = 0; i < n; ++i) {
      std::optional<std::uint8_t> out;
      if (writes) {
        out = c[3 + i];
        m.Spi_Out.push_back(c[3 + i]);
      }
      if (reads) Reply(s, Mpsse_Clock_In(m, out));
    }
    return;
  }
  switch (op) {
    case 0x80: {
      auto selected = [&m] { return (m.Low_Dir & Gpio_Chip_Select) != 0 && (m.Low_Value & Gpio_Chip_Select) == 0; };
      const bool was = selected();
      m.Low_Value = c[1];
      m.Low_Dir = c[2];
      Mpsse_Follow_Dsp_Reset(d);
      if (!was && selected()) Mpsse_Chip_Selected(d);
      break;
    }
    case 0x82:
      m.High_Value = c[1];
      m.High_Dir = c[2];
      m.High_Writes.push_back(c[1]);
      break;
    case 0x81: {
      const std::uint8_t inputs = m.Results.empty() ? m.Low_Inputs : (m.Low_Inputs & ~Gpio_Dsp_Ready);
      Reply(s, static_cast<std::uint8_t>((m.Low_Value & m.Low_Dir) | (inputs & ~m.Low_Dir)));
      break;
    }
    case 0x83: Reply(s, static_cast<std::uint8_t>((m.High_Value & m.High_Dir) | (m.High_Inputs & ~m.High_Dir))); break;
    case 0x84: m.Loopback = true; break;
    case 0x85: m.Loopback = false; break;
    case 0x86: m.Divisor = static_cast<std::uint16_t>(c[1] | (c[2] << 8)); break;
    case 0x87: break;  // send immediate: replies are queued at once anyway
    case 0x8A: m.Divide_By_5 = false; break;
    case 0x8B: m.Divide_By_5 = true; break;
    case 0x8C: m.Three_Phase = true; break;
    case 0x8D: m.Three_Phase = false; break;
    case 0x96: m.Adaptive = true; break;
    case 0x97: m.Adaptive = false; break;
    // Clocks without data and waits on an I/O line: nothing to emulate (the
    // line is taken as already at its level).
    case 0x88: case 0x89: case 0x8E: case 0x8F: case 0x94: case 0x95: case 0x9C: case 0x9D: case 0x9E: break;
    default:
      m.Bad_Opcodes.push_back(op);
      Reply(s, 0xFA);
      Reply(s, op);
      break;
  }
}

// The DSP's timing from now: its first result at First_ns (or at once when
// that has passed), else one period on.
void Dsp_Start_Timing(TEmu_Dsp& p, std::int64_t now) {
  p.Start_ns = now;
  p.Next_ns = p.Setup.First_ns >= 0 ? std::max(p.Setup.First_ns, now)
                                    : now + std::max(p.Setup.Period_ns, Min_Period_ns);
}

// Makes the results due by now. Once the FIFO (or the RynE's list) is full,
// every result due is lost at once.
void Dsp_Produce(TEmu_Device& d, std::int64_t now) {
  auto& p = d.Dsp;
  if (!p.Running || p.In_Reset || d.Kind == TEmu_Kind::Idle) return;
  const std::int64_t period = std::max(p.Setup.Period_ns, Min_Period_ns);
  auto done = [&p] { return p.Setup.Count >= 0 && p.Made >= p.Setup.Count; };
  while (!done() && p.Next_ns <= now) {
    auto r = Emulated_Instrument::Make_Result(p.Setup, p.Made,
                                              static_cast<std::uint32_t>((p.Next_ns - p.Start_ns) / 100'000));
    bool fits;
    if (d.Kind == TEmu_Kind::SX_Board) {
      std::size_t held = 0;
      for (const auto& x : d.Board.Results) held += x.size();
      fits = d.Board.Results.empty() || held + r.size() <= p.Fifo_Bytes;
      if (fits) d.Board.Results.push_back(std::move(r));
    } else {
      fits = d.Mpsse.Results.size() < p.Max_Waiting;
      if (fits) d.Mpsse.Results.push_back(std::move(r));
    }
    std::int64_t n = 1;
    if (!fits) {
      n = (now - p.Next_ns) / period + 1;
      if (p.Setup.Count >= 0) n = std::min(n, p.Setup.Count - p.Made);
      p.Lost += n;
    }
    p.Made += n;
    p.Next_ns += n * period;
  }
  if (done()) p.Running = false;
}

// Feeds written bytes to a streaming parser: cmd holds the command being
// received; every complete command runs.
template <typename Length, typename Run>
void Feed(std::vector<std::uint8_t>& cmd, const std::uint8_t* p, std::size_t n, Length length, Run run) {
  for (std::size_t i = 0; i < n; ++i) {
    cmd.push_back(p[i]);
    const std::size_t need = length(cmd);
    if (need != 0 && cmd.size() >= need) {
      run(cmd);
      cmd.clear();
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------

Emulated_Instrument::Emulated_Instrument(os::Virtual_Clock& Clock) : clock_(Clock), impl_(std::make_shared<TImpl>()) {
  devices_.reserve(16);
}

TEmu_Device& Emulated_Instrument::Add_Device(const std::string& Serial, const std::string& Description,
                                             TEmu_Kind Kind) {
  TEmu_Device d;
  d.Serial = Serial;
  d.Description = Description;
  d.Kind = Kind;
  switch (Kind) {
    case TEmu_Kind::SX_Board: d.Type = usb::Type_FT232BM; d.Id = 0x04036001; break;
    case TEmu_Kind::MPSSE: d.Type = usb::Type_FT2232H; d.Id = 0x04036010; break;
    case TEmu_Kind::Idle: d.Type = usb::Type_FT232R; d.Id = 0x04036001; break;
  }
  d.Location = 0x0100 + static_cast<std::uint32_t>(devices_.size()) + 1;
  devices_.push_back(std::move(d));
  impl_->Of(devices_.size() - 1);
  return devices_.back();
}

TEmu_Device& Emulated_Instrument::Add_RynC(const std::string& Serial, const std::string& Description) {
  return Add_Device(Serial, Description, TEmu_Kind::SX_Board);
}

TEmu_Device& Emulated_Instrument::Add_RynD(const std::string& Serial, const std::string& Description) {
  return Add_Device(Serial, Description, TEmu_Kind::SX_Board);
}

TEmu_Device& Emulated_Instrument::Add_RynE(const std::string& Serial_Base, const std::string& Description) {
  const std::size_t first = devices_.size();
  Add_Device(Serial_Base + "A", Description + " A", TEmu_Kind::MPSSE);
  Add_Device(Serial_Base + "B", Description + " B", TEmu_Kind::Idle).Type = usb::Type_FT2232H;
  devices_.back().Id = 0x04036010;
  return devices_[first];
}

TEmu_Device* Emulated_Instrument::Find(const std::string& Serial) {
  for (auto& d : devices_)
    if (d.Serial == Serial) return &d;
  return nullptr;
}

void Emulated_Instrument::Unplug(const std::string& Serial, std::int64_t At_ns, std::int64_t Replug_At_ns,
                                 const std::string& New_Serial) {
  TEmu_Device* d = Find(Serial);
  if (d == nullptr) return;
  impl_->Events.push_back({static_cast<std::size_t>(d - devices_.data()), At_ns, Replug_At_ns, New_Serial});
}

void Emulated_Instrument::Fail(const TEmu_Fault& Fault) {
  impl_->Faults.push_back({Fault, std::max(Fault.Nth, 1) - 1, Fault.Repeat <= 0 ? -1 : Fault.Repeat});
}

void Emulated_Instrument::Clear_Faults() { impl_->Faults.clear(); }

void Emulated_Instrument::Start_Results(const std::string& Serial, const TEmu_Result_Setup& Setup) {
  TEmu_Device* d = Find(Serial);
  if (d == nullptr) return;
  d->Dsp.Setup = Setup;
  d->Dsp.Running = true;
  d->Dsp.Made = 0;
  d->Dsp.Lost = 0;
  Dsp_Start_Timing(d->Dsp, clock_.Now_ns());
}

void Emulated_Instrument::Stop_Results(const std::string& Serial) {
  if (TEmu_Device* d = Find(Serial)) d->Dsp.Running = false;
}

std::vector<std::uint8_t> Emulated_Instrument::Make_Result(const TEmu_Result_Setup& Setup, std::int64_t k,
                                                           std::uint32_t Time_Stamp) {
  std::vector<std::uint8_t> r;
  for (std::size_t c = 0; c < Setup.Data_Bytes.size(); ++c) {
    const std::int64_t D = std::max<std::int64_t>(Setup.Data_Bytes[c], 0);
    const auto channel = static_cast<std::int32_t>(c);
    for (std::int64_t i = 0; i < D; ++i)
      r.push_back(Setup.Data ? Setup.Data(k, channel, i) : static_cast<std::uint8_t>(k * 37 + channel * 101 + i));
    if (Setup.Older && D % 2 != 0) r.push_back(0);
    for (int b = 0; b < 4; ++b) r.push_back(static_cast<std::uint8_t>(Time_Stamp >> (8 * b)));
    if (Setup.Older) r.push_back(1);
    r.push_back(Setup.Status);
    if (!Setup.Older && Setup.IQ) r.insert(r.end(), 15, 0);
  }
  if (Setup.Older && Setup.IQ) r.resize(static_cast<std::size_t>((std::ssize(r) / IQ_Piece + 1) * IQ_Piece), 0);
  return r;
}

std::int64_t Emu_Data_Bytes(const TEmu_Mode& M) {
  const std::int64_t N = std::max<std::int64_t>(M.Nb_Gates, 0);
  const std::int64_t twice = M.Dual_Prf ? 2 : 1;
  switch (M.Measured_Data) {
    case 0: case 33: case 36: case 37: case 50:
    case 1: case 38: case 2: case 39: return twice * N;
    case 34: case 35: case 6: case 5: return N;
    case 30: case 31: case 40: case 41: case 42: case 43: return 2 * twice * N;
    case 60: case 61: case 62: case 63: return 3 * twice * N;
    case 32: return N + std::max<std::int64_t>(M.Nb_Tir_FFT, 0);
    case 29: return 4 * N * std::max<std::int64_t>(M.IQ_Emissions, 0);
    case 4:
      if (M.Sound_Speed_Fct != 3) return N;
      return M.Older ? 2 : 1000;
    default: return 0;
  }
}

std::vector<std::uint8_t> Emulated_Instrument::Written(const std::string& Serial) const {
  std::vector<std::uint8_t> out;
  for (const auto& r : transcript_)
    if (r.Call == TEmu_Call::Write && r.Serial == Serial) out.insert(out.end(), r.Bytes.begin(), r.Bytes.end());
  return out;
}

Emulated_Instrument::TSettings Emulated_Instrument::Settings(const std::string& Serial) const {
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i].Serial != Serial || i >= impl_->State.size()) continue;
    TSettings s = impl_->State[i].Settings;
    s.Open = impl_->State[i].Handle != 0;
    return s;
  }
  return {};
}

// ---- The call machinery

// The device leaves the bus: its handle dies, what was on the way is lost.
void Emulated_Instrument::TImpl::Remove(TEmu_Device& d, std::size_t i) {
  auto& s = Of(i);
  d.Plugged = false;
  if (s.Handle != 0) {
    Live.erase(s.Handle);
    Dead.insert(s.Handle);
    s.Handle = 0;
  }
  s.Rx.clear();
  s.Sx_Cmd.clear();
  s.Mpsse_Cmd.clear();
  d.Mpsse.Active = false;
}

// Applies the unplug and replug events that are due.
void Emulated_Instrument::TImpl::Apply_Events(std::vector<TEmu_Device>& devices, std::int64_t now) {
  for (auto& e : Events) {
    if (e.Device >= devices.size()) continue;
    auto& d = devices[e.Device];
    if (!e.Unplugged && now >= e.At) {
      e.Unplugged = true;
      Remove(d, e.Device);
    }
    if (e.Unplugged && e.Replug >= 0 && now >= e.Replug) {
      d.Plugged = true;
      if (!e.New_Serial.empty()) d.Serial = e.New_Serial;
      e.Replug = -1;  // done
    }
  }
  std::erase_if(Events, [](const TEvent& e) { return e.Unplugged && e.Replug < 0; });
}

namespace {
std::string Listed_Serial(const TEmu_Device& d) { return d.Serial.substr(0, 15); }
}  // namespace

// One driver call: the due events applied, the fault it meets taken; Finish
// records it and lets its time pass.
struct Emulated_Instrument::TCall {
  TEmu_Record Rec;
  std::optional<TEmu_Fault> Fault;
  std::size_t Device = 0;

  TCall(Emulated_Instrument& e, TEmu_Call c) {
    e.impl_->Apply_Events(e.devices_, e.clock_.Now_ns());
    for (auto& d : e.devices_) Dsp_Produce(d, e.clock_.Now_ns());
    Rec.Call = c;
    Fault = e.impl_->Take_Fault(c);
  }
  bool Fault_Is(TEmu_Fault::TKind k) const { return Fault && Fault->Kind == k; }
};

usb::Status Emulated_Instrument::Finish(TCall& Call, usb::Status Result, std::int64_t Wait_ns) {
  Call.Rec.Result = Result;
  transcript_.push_back(std::move(Call.Rec));
  clock_.Advance_ns(Wait_ns);
  return Result;
}

// The device behind a handle, or the status of a bad one (Io_Error once its
// device was unplugged).
usb::Status Emulated_Instrument::Resolve(TCall& Call, usb::Handle Handle) {
  if (impl_->Dead.count(Handle) != 0) return usb::Status::Io_Error;
  auto it = impl_->Live.find(Handle);
  if (it == impl_->Live.end() || it->second >= devices_.size()) return usb::Status::Invalid_Handle;
  if (!devices_[it->second].Plugged) {  // taken off the bus by hand
    impl_->Remove(devices_[it->second], it->second);
    return usb::Status::Io_Error;
  }
  Call.Device = it->second;
  Call.Rec.Serial = devices_[Call.Device].Serial;
  return usb::Status::Ok;
}

usb::Status Emulated_Instrument::Create_Device_Info_List(std::uint32_t& count) {
  TCall c(*this, TEmu_Call::Create_List);
  count = 0;
  if (c.Fault_Is(TEmu_Fault::Driver_Error)) return Finish(c, c.Fault->Status, Scan_ns);
  if (No_Bus) return Finish(c, usb::Status::Other_Error, Scan_ns);
  impl_->Snapshot.clear();
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    const auto& d = devices_[i];
    if (!d.Plugged) continue;
    usb::Device_Info info;
    info.Flags = d.Flags | (impl_->Of(i).Handle != 0 ? usb::Flag_Opened : 0);
    info.Type = d.Type;
    info.Id = d.Id;
    info.Location = d.Location;
    info.Serial = Listed_Serial(d);
    info.Description = d.Description.substr(0, 63);
    impl_->Snapshot.push_back(std::move(info));
  }
  count = static_cast<std::uint32_t>(impl_->Snapshot.size());
  c.Rec.Arg1 = count;
  return Finish(c, usb::Status::Ok, Scan_ns);
}

usb::Status Emulated_Instrument::Get_Device_Info_List(std::vector<usb::Device_Info>& list) {
  TCall c(*this, TEmu_Call::Get_List);
  if (c.Fault_Is(TEmu_Fault::Driver_Error)) return Finish(c, c.Fault->Status, Call_ns);
  if (No_Bus) return Finish(c, usb::Status::Other_Error, Call_ns);
  list = impl_->Snapshot;
  c.Rec.Arg1 = static_cast<std::uint32_t>(list.size());
  return Finish(c, usb::Status::Ok, Call_ns);
}

usb::Status Emulated_Instrument::Open_By_Serial(const std::string& serial, usb::Handle& handle) {
  TCall c(*this, TEmu_Call::Open);
  handle = 0;
  c.Rec.Serial = serial;
  if (c.Fault_Is(TEmu_Fault::Driver_Error)) return Finish(c, c.Fault->Status, Call_ns);
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    const auto& d = devices_[i];
    if (!d.Plugged || serial.empty() || Listed_Serial(d) != serial) continue;
    auto& s = impl_->Of(i);
    if ((d.Flags & usb::Flag_Opened) != 0 || s.Handle != 0)
      return Finish(c, usb::Status::Device_Not_Opened, Call_ns);
    const int32_t opens = s.Settings.Opens + 1, resets = s.Settings.Resets, port_resets = s.Settings.Port_Resets;
    s.Settings = TSettings{};
    s.Settings.Opens = opens;
    s.Settings.Resets = resets;
    s.Settings.Port_Resets = port_resets;
    s.Rx.clear();
    s.Mpsse_Cmd.clear();
    devices_[i].Mpsse.Active = false;
    s.Handle = impl_->Next_Handle++;
    impl_->Live[s.Handle] = i;
    handle = s.Handle;
    return Finish(c, usb::Status::Ok, Call_ns);
  }
  return Finish(c, usb::Status::Device_Not_Found, Call_ns);
}

usb::Status Emulated_Instrument::Close(usb::Handle handle) {
  TCall c(*this, TEmu_Call::Close);
  if (c.Fault_Is(TEmu_Fault::Driver_Error)) return Finish(c, c.Fault->Status, Call_ns);
  if (impl_->Dead.erase(handle) != 0) return Finish(c, usb::Status::Ok, Call_ns);
  const usb::Status st = Resolve(c, handle);
  if (st != usb::Status::Ok) return Finish(c, st, Call_ns);
  impl_->Live.erase(handle);
  impl_->Of(c.Device).Handle = 0;
  return Finish(c, usb::Status::Ok, Call_ns);
}

usb::Status Emulated_Instrument::Simple_Call(TEmu_Call Call, usb::Handle Handle, std::uint32_t Arg1,
                                             std::uint32_t Arg2,
                                             const std::function<void(std::size_t, TEmu_Record&)>& Act) {
  TCall c(*this, Call);
  c.Rec.Arg1 = Arg1;
  c.Rec.Arg2 = Arg2;
  const usb::Status st = Resolve(c, Handle);
  if (c.Fault_Is(TEmu_Fault::Driver_Error)) return Finish(c, c.Fault->Status, Call_ns);
  if (st != usb::Status::Ok) return Finish(c, st, Call_ns);
  Act(c.Device, c.Rec);
  return Finish(c, usb::Status::Ok, Call_ns);
}

usb::Status Emulated_Instrument::Reset_Device(usb::Handle handle) {
  // The chip's reset empties its buffers.
  return Simple_Call(TEmu_Call::Reset, handle, 0, 0, [&](std::size_t i, TEmu_Record&) {
    auto& s = impl_->Of(i);
    ++s.Settings.Resets;
    s.Rx.clear();
  });
}

usb::Status Emulated_Instrument::Reset_Port(usb::Handle handle) {
  return Simple_Call(TEmu_Call::Reset_Port, handle, 0, 0, [&](std::size_t i, TEmu_Record&) {
    auto& s = impl_->Of(i);
    ++s.Settings.Port_Resets;
    s.Rx.clear();
  });
}

usb::Status Emulated_Instrument::Set_Timeouts(usb::Handle handle, std::uint32_t read_ms, std::uint32_t write_ms) {
  return Simple_Call(TEmu_Call::Set_Timeouts, handle, read_ms, write_ms, [&](std::size_t i, TEmu_Record&) {
    impl_->Of(i).Settings.Read_Timeout_ms = read_ms;
    impl_->Of(i).Settings.Write_Timeout_ms = write_ms;
  });
}

usb::Status Emulated_Instrument::Set_Latency_Timer(usb::Handle handle, std::uint8_t ms) {
  return Simple_Call(TEmu_Call::Set_Latency, handle, ms, 0,
                     [&](std::size_t i, TEmu_Record&) { impl_->Of(i).Settings.Latency_ms = ms; });
}

usb::Status Emulated_Instrument::Set_Bit_Mode(usb::Handle handle, std::uint8_t mask, std::uint8_t mode) {
  return Simple_Call(TEmu_Call::Set_Bit_Mode, handle, mask, mode, [&](std::size_t i, TEmu_Record&) {
    auto& s = impl_->Of(i);
    auto& d = devices_[i];
    s.Settings.Bit_Mask = mask;
    s.Settings.Bit_Mode = mode;
    if (d.Kind != TEmu_Kind::MPSSE) return;
    d.Mpsse.Active = mode == usb::Bit_Mode_Mpsse;
    s.Mpsse_Cmd.clear();
  });
}

usb::Status Emulated_Instrument::Set_Reset_Pipe_Retry_Count(usb::Handle handle, std::uint32_t count) {
  return Simple_Call(TEmu_Call::Set_Retry_Count, handle, count, 0,
                     [&](std::size_t i, TEmu_Record&) { impl_->Of(i).Settings.Retry_Count = count; });
}

usb::Status Emulated_Instrument::Purge(usb::Handle handle, std::uint32_t mask) {
  // Writes reach the device at once, so there is never anything to purge on
  // the way out; what the device has half received stays with it.
  return Simple_Call(TEmu_Call::Purge, handle, mask, 0, [&](std::size_t i, TEmu_Record&) {
    if ((mask & usb::Purge_Rx) != 0) impl_->Of(i).Rx.clear();
  });
}

usb::Status Emulated_Instrument::Get_Queue_Status(usb::Handle handle, std::uint32_t& bytes) {
  bytes = 0;
  return Simple_Call(TEmu_Call::Queue_Status, handle, 0, 0, [&](std::size_t i, TEmu_Record& r) {
    bytes = static_cast<std::uint32_t>(impl_->Of(i).Rx.size());
    r.Arg1 = bytes;
  });
}

usb::Status Emulated_Instrument::Read(usb::Handle handle, void* buffer, std::uint32_t n, std::uint32_t& read) {
  TCall c(*this, TEmu_Call::Read);
  read = 0;
  c.Rec.Arg1 = n;
  const usb::Status st = Resolve(c, handle);
  if (c.Fault_Is(TEmu_Fault::Driver_Error)) return Finish(c, c.Fault->Status, Call_ns);
  if (st != usb::Status::Ok) return Finish(c, st, Call_ns);
  if (n > 0 && buffer == nullptr) return Finish(c, usb::Status::Invalid_Parameter, Call_ns);
  auto& s = impl_->Of(c.Device);
  std::uint32_t limit = n;
  if (c.Fault_Is(TEmu_Fault::Short_Read)) limit = std::min(limit, c.Fault->Bytes);
  if (c.Fault_Is(TEmu_Fault::Time_Out)) limit = 0;
  const auto take = static_cast<std::uint32_t>(std::min<std::size_t>(limit, s.Rx.size()));
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::uint32_t i = 0; i < take; ++i) {
    out[i] = s.Rx.front();
    s.Rx.pop_front();
  }
  read = take;
  c.Rec.Bytes.assign(out, out + take);
  // A read that stays short returns only at its time-out.
  const std::int64_t wait = take < n ? std::int64_t{s.Settings.Read_Timeout_ms} * 1'000'000 : 0;
  return Finish(c, usb::Status::Ok, Call_ns + wait);
}

usb::Status Emulated_Instrument::Write(usb::Handle handle, const void* buffer, std::uint32_t n,
                                       std::uint32_t& written) {
  TCall c(*this, TEmu_Call::Write);
  written = 0;
  c.Rec.Arg1 = n;
  const usb::Status st = Resolve(c, handle);
  if (c.Fault_Is(TEmu_Fault::Driver_Error)) return Finish(c, c.Fault->Status, Call_ns);
  if (st != usb::Status::Ok) return Finish(c, st, Call_ns);
  if (n > 0 && buffer == nullptr) return Finish(c, usb::Status::Invalid_Parameter, Call_ns);
  auto& d = devices_[c.Device];
  auto& s = impl_->Of(c.Device);
  std::uint32_t take = n;
  if (c.Fault_Is(TEmu_Fault::Short_Write)) take = std::min(take, c.Fault->Bytes);
  if (c.Fault_Is(TEmu_Fault::Time_Out)) take = 0;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  written = take;
  c.Rec.Bytes.assign(p, p + take);
  const int32_t releases = d.Dsp.Releases;
  switch (d.Kind) {
    case TEmu_Kind::SX_Board:
      Feed(s.Sx_Cmd, p, take, Sx_Command_Length,
           [&](const std::vector<std::uint8_t>& cmd) { Sx_Command(d, s, cmd); });
      break;
    case TEmu_Kind::MPSSE:
      // Out of MPSSE mode the channel is a plain serial line: nothing answers.
      if (d.Mpsse.Active)
        Feed(s.Mpsse_Cmd, p, take, Mpsse_Command_Length,
             [&](const std::vector<std::uint8_t>& cmd) { Mpsse_Command(d, s, cmd); });
      break;
    case TEmu_Kind::Idle: break;
  }
  if (d.Dsp.Releases != releases) {
    // A start made while the DSP was held begins now.
    if (d.Dsp.Running) Dsp_Start_Timing(d.Dsp, clock_.Now_ns());
    const std::string serial = d.Serial;
    if (Dsp_Released) Dsp_Released(serial);
  }
  const std::int64_t wait = take < n ? std::int64_t{s.Settings.Write_Timeout_ms} * 1'000'000 : 0;
  return Finish(c, usb::Status::Ok, Call_ns + wait);
}

}  // namespace quor_test
