#pragma once
// The Uti routines of the profile record and the profile memory: record size,
// trailer readers, the reservation, the walkers that are the only way through
// the stored records, marks, positions, block creation, removal and rotation,
// and the multiplexer channel helpers.
//
// Every walker trusts nothing it reads: a record length below the smallest
// record (16 bytes) or one that runs past the memory is taken as the end of
// the used memory, and every loop is bounded, so no walk fails or loops.
#include <cstdint>

#include "engine/Main_Window_Services.h"

namespace Uti {

// ---- Profile record ---------------------------------------------------------------------------
// Record length of the current set-up; also sets Sharc_Nbytes_To_Read,
// Sharc_Nb_To_Read_Pair and sizes Tmp_Profile_Data.
int32_t Fixe_Nb_Bytes_By_Profile();

// ---- Time stamps ------------------------------------------------------------------------------
// A record's stamp is the instrument's counter of 0.1 ms: 32 bits that run on
// through 2^31 and wrap at 2^32 (119.3 h). The recorder rebases the stamps of
// a recording to its time origin (the counter minus the origin's, modulo
// 2^32), so that a profile kept from before the origin lies just below 2^32.
//
// The rule every reader of stamps goes through: the interval between two
// consecutive stamps is their difference modulo 2^32, read signed. It holds
// across 2^31 and across the wrap, and a record a little out of order is a
// small step back.
int64_t Stamp_Step(uint32_t From, uint32_t To);  // 0.1 ms
// The same between two times read from stamps (ms) at different moments:
// each is its stamp's count up to a multiple of 2^32 counts.
double Time_Step_ms(double From_ms, double To_ms);
// A stamp read on its own, as counted from a time origin: signed, so that
// one just below the origin is a negative time.
int64_t Stamp_From_Origin(uint32_t Stamp);  // 0.1 ms

// The times of stamps met one after the other in time order: the first
// anchored, each later one a step (Stamp_Step) after the one before.
class TStamp_Clock {
 public:
  // From_Origin: the first stamp counts from a time origin and is read
  // signed (Stamp_From_Origin); otherwise it is the instrument's counter,
  // read as it counts, from 0 to 2^32 - 1.
  explicit TStamp_Clock(bool From_Origin = true) : FFrom_Origin(From_Origin) {}
  // A clock that has met Stamp at Time: the next stamp is a step after it.
  TStamp_Clock(uint32_t Stamp, int64_t Time) : FFrom_Origin(true), FStarted(true), FLast(Stamp), FTime(Time) {}
  int64_t Next(uint32_t Stamp);  // 0.1 ms

 private:
  bool FFrom_Origin;
  bool FStarted = false;
  uint32_t FLast = 0;
  int64_t FTime = 0;
};

// The stamps of the older files count microseconds on a counter of their own
// (32 bits, wrapping every 71.6 minutes). Met one after the other, each is
// converted to a stamp of 0.1 ms: the first as its counter counts, divided by
// 100, each later one a step (Stamp_Step, in microseconds) after the one
// before; rounded down, so that every step keeps its length.
class TMicrosecond_Stamps {
 public:
  uint32_t Next(uint32_t Stamp_us);

 private:
  TStamp_Clock FClock{false};
};

// Trailer readers, given the start of a record (0 for nil or a record too
// short to hold a trailer).
//
// The counter as stored.
uint32_t Read_Stamp_Counter(const uint8_t* Record);
// Time of a record of the profile memory, on the clock (TStamp_Clock) of the
// records it belongs with: those of its block in time order (from its first
// record, or in a ring not turned to begin with its oldest, from that one);
// in a multiplexed memory of several blocks, those of all blocks in memory
// order, the sequences of one run counted from block 1's origin. The first
// record of a clock counts from a time origin (a recording the recorder
// closed, a file read) unless its block holds the instrument's counter (see
// Instrument_Stamp_Written): a profile before a recording's origin has a
// negative time, and a live ring past 59.65 h a positive one. Such a block
// keeps the count of time of its acquisition, so its times run on across
// 2^31 and across the wrap while its ring turns. A record outside its block
// (or of none) is read on its own (Stamp_From_Origin).
int64_t Read_Time_Stamp_Count(const uint8_t* Record);  // 0.1 ms
double Read_Time_Stamp(const uint8_t* Record);         // ms
// The acquisition wrote a record into Block with Stamp, the instrument's
// counter: the block's stamps are that counter, and its count of time goes
// on with this one (the first read as the counter counts, each later one a
// step after the one before), until Fixe_Origin_Time_Stamp_In_Block rebases
// them or the memory is reserved again.
void Instrument_Stamp_Written(int32_t Block, uint32_t Stamp);
uint16_t Get_No_Block_In_Profile(const uint8_t* Record);
uint8_t Get_Mark_Byte_In_Profile(const uint8_t* Record);
uint8_t Get_Mpx_No_Channel_In_Profile(const uint8_t* Record);

// ---- Reservation ------------------------------------------------------------------------------------
// Releases the profile memory, then reserves Size bytes: 0, -1 the release
// failed, -2 no memory (base nil).
int32_t Allocate_memory(int64_t Size);
// How often the profile memory was reserved (or taken again) since start:
// a count that moved tells that the memory no longer holds what it held.
int64_t Memory_Reservations();

// ---- Walkers (keep No_Profile and No_Profile_In_Block in step) -------------------------------------
uint8_t* Point_To_First_Profile_In_Block(int32_t Block);
void Point_To_Next_Profile_In_Block(uint8_t*& p, int32_t k);
void Point_To_Previous_Profile_In_Block(uint8_t*& p, int32_t k);
void Point_To_Next_Profile(uint8_t*& p, int32_t k);
void Point_To_Previous_Profile(uint8_t*& p, int32_t k);
// Ptr_Mem_Pro on the newest profile written. A command given while the loop
// waited for the instrument (Profiles_Completed false) finds the pointer on
// the write position, where nothing of this pass was written (empty memory,
// or an older profile of the ring): it goes back one record in the ring of
// No_Block; nothing when the block holds no profile yet.
void Point_To_Last_Written_Profile();

// ---- Marks ------------------------------------------------------------------------------------------------
// Mark byte := mark or Mask (Clr: and Mask) for every record from p to q
// inclusive, in address order, of the channel (all when Channel < 0).
void Set_Mark_Profiles_Bits(uint8_t* p, const uint8_t* q, int32_t Channel, uint8_t Mask);
void Clr_Mark_Profiles_Bits(uint8_t* p, const uint8_t* q, int32_t Channel, uint8_t Mask);

// ---- Positions inside a block ----------------------------------------------------------------------------
// Ptr_Mem_Pro := the record of the channel at Per_Mille / 1000 of the block.
void Point_A_Profile_In_Block(int32_t Block, int32_t Channel, int32_t Per_Mille, int32_t& Index,
                              uint8_t*& Record);
// Ptr_Mem_Pro := the oldest record of the channel in the block: 0, or -1 when
// the block holds none.
int32_t Point_To_Channel(int32_t Block, int32_t Channel);
int32_t Get_Nb_Profiles_For_Channel(const uint8_t* Record, int32_t Channel);
// The oldest record from the start of First_Block to the end of Last_Block
// (the first of equal stamps); the first record of First_Block when none.
// The counters are points on a circle of 2^32 counts: the oldest is the one
// after the widest gap between them, which holds for a ring written across
// 2^31 or across the counter's wrap, raw or counted from an origin.
uint8_t* Point_Oldest_Time_Stamp_In_Block(int32_t First_Block, int32_t Last_Block);
void Fixe_Origin_Time_Stamp_In_Block(int32_t Block, uint8_t* Record, double Time_ms);
void Move_Profiles_Inside_Block(int32_t Block, uint8_t*& p, int32_t Count);

// ---- Blocks -----------------------------------------------------------------------------------------------------
// Opens the block after No_Block; the command to perform next:
// Cmd_Resume_After_Pause done; Cmd_Restart the store panel wrote the
// recording instead; Cmd_Resume nothing was opened (the store wrote nothing,
// or the question got no answer because a quit or a tour step is pending)
// and the recorder is paused again (Pause_Again), since resuming would write
// over the last block.
int32_t Initialize_A_New_Block();
// The recorder's captions when its Pause button pauses the recording in
// the present situation (multiplexer, trigger, recording the future, plain);
// "Remove current block" when Block is 2 or more.
TRecorder_Captions Pause_Captions(int32_t Block);
// The recorder paused again after a store that wrote nothing, with
// Pause_Captions: a block still being written is closed (Enter_In_Pause);
// one closed already is only shown again (Show_Pause), never closed twice.
// An IQ acquisition has no pause: only its recorder bar is shown again.
void Pause_Again();
// Ends the current block (No_Block) at the record at Ptr_Mem_Pro, unless
// the block is already closed or the pointer lies outside it, and closes the
// ring: the block after it is freed and Block_Buffer_Profile_Full is set, so
// that no profile is written into the block any more. While a profile is
// being written (Profiles_Completed false, or the record at the pointer not
// whole) the block ends after the last complete record up to the pointer;
// with none, the block is given up: No_Block goes back one (to 0 for the
// first block) and the pointer to that block's last record.
void Close_Current_Block();
// Removes a block: the new number of blocks.
int32_t Remove_A_Block(int32_t Block);
// Blocks in the table (up to the first nil start).
int32_t Nb_Blocks();
// The profile memory holds profiles the user kept and never stored: a
// recording of the future, a paused recorder, or a second block. A replay,
// the tour's recordings and the ultrasonic field (asked about on its own)
// hold none, nor does a memory a store wrote whole, until it takes another
// profile.
bool Unsaved_Recording();
// A store wrote what the memory holds (the profiles marked for removal left
// out by the user's choice): it counts as stored until the next profile.
void Recording_Stored();
// The user let what the memory holds go where he was asked about it: the
// ultrasonic field left (its own question answered, or its slices saved),
// whose display pause the restart that follows would otherwise take for a
// paused recording. Nothing in it is at stake until the next profile.
void Memory_Let_Go();

// ---- Multiplexer channels -------------------------------------------------------------------------------------
bool Mpx_Simultaneous();
int32_t Get_First_Mpx_Channel();
int32_t Get_Next_Mpx_Channel(int32_t Channel);
void Select_Mpx_Channel(int32_t n);

}  // namespace Uti
