#pragma once
// The DSP's programs: their parameter tables, their boot (the ADSP-21262 of
// the RynC/RynD through the board's FIFO, the ADSP-21488 of the RynE through
// its MPSSE SPI lines) and what follows the data sections of a channel's raw
// result (for the simulated instrument and the tests that imitate the DSP).
//
// The programs come from Q.Code_Buffer at the offsets of Q.Sharc_Ofs_Pgm.
// ADSP-21262 program: a 1536-byte boot kernel, a 32-bit word whose low 16
// bits give the code byte count C, a 32-bit load address word, the C code
// bytes. ADSP-21488 program: a 32-bit stream length L, then L bytes of MPSSE
// commands whose last 4 x N bytes are the program's parameter area.
//
// Nothing is sent in simulation. USB failures raise the link's exceptions; a
// program that does not lie within the code read is not booted (logged with
// Err_Bin_File), so the DSP never receives bytes from outside its image.
#include <cstdint>
#include <span>

namespace Sharc {

// ---- Programs (index into Q.Sharc_Ofs_Pgm)
constexpr int32_t Pgm_Safe_Locked = 0;  // ADSP-21262
constexpr int32_t Pgm_Fixe_Dds_Freq = 1;
constexpr int32_t Pgm_Mes_Fdop = 2;
constexpr int32_t Pgm_Gate_Fft = 3;
constexpr int32_t Pgm_Mes_Vitson = 4;
constexpr int32_t Pgm_Mes_Fdop_Md = 5;
constexpr int32_t Pgm_Change_Para = 6;
constexpr int32_t Pgm21488_Mes_Fdop = 0;  // ADSP-21488
constexpr int32_t Pgm21488_Gate_Fft = 1;
constexpr int32_t Pgm21488_Mes_Fdop_Md = 2;
constexpr int32_t Pgm21488_Mes_Vson = 3;

// ---- Boot layout
constexpr int32_t Kernel_Bytes = 1536;
constexpr int32_t Program_Header_Bytes = 1544;  // kernel, count word, address word
constexpr int32_t Load_Address = 0x80180;
constexpr int32_t Chunk_Bytes = 960;
constexpr int32_t Fifo_Load_Bytes = 4096;  // the largest FIFO load, its 3-byte header included
// Parameter words of each table.
constexpr int32_t Fdop_Words_21262 = 240;
constexpr int32_t Table_Words_21262 = 32;
constexpr int32_t Fdop_Words_21488 = 2152;
constexpr int32_t Sound_Words_21488 = 544;

// ---- Boot

// Boots the ADSP-21262 program at offset Ofs_Pgm of Q.Code_Buffer with its
// parameter words: Para_Table[0] is their number n, Para_Table[1..n] the
// words. A program that fits one FIFO load with its words (C + 1544 + 4n + 3
// <= 4096) goes in one load; a larger one goes through the safe-locked
// loader (Q.USB_Buffer_Locked_Pg) in chunks of 960 bytes, from the end of
// its code to its start. Each load ends by releasing the DSP (port A bit 0
// cleared), followed by a wait that processes no messages (5 ms after a
// single load, 10 ms between chunks).
void Load_Sharc_And_Execute(int32_t Ofs_Pgm, std::span<const int32_t> Para_Table);

// Boots the ADSP-21488 program at offset Ofs_Pgm: reset pulse, chip select
// low, the program's MPSSE stream, chip select high, 2 ms. 0, or
// Err_Bin_File (logged, nothing sent) for a stream outside the code read.
int32_t Load_ADSP21488_And_Execute(int32_t Ofs_Pgm);

// ---- Program starts: the table of the set-up in force, then the boot

// The ADSP-21262's DDS program at DDS_Frequency (the front end's set-up of
// the RynC and RynD): the DSP held (port A bit 0, no echo), table
// [2, DDS_Frequency, 0]. Nothing on the RynE.
void Run_Sharc_Fixe_DDS(int32_t DDS_Frequency);
// The Doppler programs (mes_fdop; Mes_Fdop), spectrum (gate_fft; Gate_fft),
// 2D/3D (mes_fdop_md; Mes_Fdop_md) and sound speed (mes_vitson; Mes_Vson).
// ADSP-21262: the DSP held, the table built, the program booted. ADSP-21488:
// the table built and written over the program's parameter area in
// Q.Code_Buffer, the program booted; a program without a parameter area of
// the table's size is not booted (logged with Err_Bin_File).
void Run_Sharc_Fdop();
void Run_Sharc_Gate_FFT();
void Run_Sharc_Fdop_MD();
void Run_Sharc_Sound_Speed();

// ---- Parameter tables (into Q.Para_Sharc_Table, cleared first)
//
// A divisor or a logarithm's argument that cannot be used (a scale angle, an
// emitting or A/D frequency of 0 or below, a module scale below 256) takes
// the safe value of its slot in the parameters' guard table, with an
// Err_Para_Unusable_Value log line. A Current_Channel outside 1..10 is logged
// (Err_Para_Bad_Vector): the Doppler table then keeps the stored vectors,
// the sound-speed table takes channel 1.

// ADSP-21262 mes_fdop: 240 words, 24 per channel 1..10 from the stored
// vectors; without multiplexer and 2D/3D the block of Current_Channel from
// the globals instead.
void Sharc21262_Make_Para_Sharc_Table();
// ADSP-21262 gate_fft, mes_fdop_md and mes_vitson: 32 words from the globals.
void Sharc21262_Make_Para_Gate_FFT();
void Sharc21262_Make_Para_Fdop_MD();
void Sharc21262_Make_Para_Sound_Speed();
// ADSP-21488 Mes_Fdop and Gate_fft: 2152 words, the instrument-wide words,
// 24 groups of one word per channel 1..4, the TGC of channels 1..4.
void Sharc21488_Make_Para_Sharc_Table();
// ADSP-21488 Mes_Fdop_md: the same layout from the vector of channel 10.
void Sharc21488_ZUZ_MD_Make_Para_Sharc_Table();
// ADSP-21488 Mes_Vson: 544 words from the vector and TGC of Current_Channel.
void Sharc21488_Make_Para_Sharc_Table_Mes_Sound();

// ---- Results

// Writes, at p, after Data_Bytes data bytes of one channel's result, the end
// of that result: on the older models a zero pad byte when Data_Bytes is odd,
// the u32 time stamp (0.1 ms), a byte 1 and the status byte; on the RynE the
// time stamp and the status byte. Pad tells whether a pad byte was written.
// Returns the byte after the result.
uint8_t* Write_Result_End(uint8_t* p, int64_t Data_Bytes, uint32_t Time_Stamp, uint8_t Status,
                          int32_t Ryn_Model, bool& Pad);

}  // namespace Sharc
