#pragma once
// The 2D/3D flow measurement: the probe catalogue and its lists, the set-up
// of the beams, the receivers' geometry and gate timing, the sampling volume
// of every gate and receiver, and the velocity-vector reconstruction of each
// profile. Curves_In_ZUZ_MD, the curve numbering it shares with the display
// set-up, lives in the engine (engine/MD_Curves.h).
#include <cstdint>
#include <string>

#include "engine/Info.h"
#include "engine/MD_Curves.h"
#include "engine/Quor_Data_MD.h"

namespace gui {
class Form;
}

namespace MD_Compute {

// ---- Probe catalogue ----------------------------------------------------------------

// "ZUZMD_Probes.bin" in the program's directory.
std::string Probes_File_Name();

// Loads the catalogue (writing the built-in one when the file is missing;
// keeping the built-in one in memory, with a message, when the file cannot
// be read) and fills the probe lists of both windows.
void Ini_ZUZ_MD_Probes_Parameters();
// The catalogue again after the catalogue panel closed: from the file, or,
// while the file stays refused (the panel wrote nothing), the catalogue that
// was loaded in its place, told once already.
void Reload_ZUZ_MD_Probes_Parameters();

// Replaces the catalogue by the built-in one ("Ideal" at the current
// Freq_Emi) and writes the file; EIn_Out_Error when it cannot be written
// (the catalogue in memory is the built-in one then).
void Default_ZUZMD_Probes_File();

// The built-in catalogue in memory: the maker's probes, "Ideal" at the
// current emitting frequency, every other entry free (its fields kept).
void Built_In_Catalogue();

// The reference of an entry as text (at most 16 bytes of the record,
// UTF-8 with the Windows-1252 fallback).
std::string Probe_Ref(const TTR_Data& Entry);
// Sets the reference, cut to 16 bytes at a character boundary.
void Set_Probe_Ref(TTR_Data& Entry, const std::string& Text);
// The model probe of the simulator: the reference is exactly "Ideal".
bool Is_Ideal(const TTR_Data& Entry);

// ---- Probe lists ----------------------------------------------------------------------

enum class TProbe_Window { Main, Simul };

// The window whose lists the loader fills beside the main window's (the
// 2D/3D simulation window, once it has its lists; nullptr: none).
void Set_Simul_Window(gui::Form* Window);

// The lists of the windows that exist, filled in catalogue order (free
// entries left out, "Ideal" only where the list takes it); each item's
// entry is kept beside it.
void Fill_Probe_Lists();

// The item of a list that the loader filled from catalogue entry Entry, and
// the entry an item was filled from; -1 when there is none.
int32_t Probe_List_Item(TProbe_Window Window, const std::string& List, int32_t Entry);
int32_t Probe_List_Entry(TProbe_Window Window, const std::string& List, int32_t Item);

// The window of the lists (nullptr while it does not exist).
gui::Form* Window_Of(TProbe_Window Window);
// A message on the window's own message panel (Info::Show_Info in the main
// window, Info::Show_Simul_MD_Info in the simulation window): 1 or 2;
// On_Escape as there.
int32_t Show_Message(TProbe_Window Window, const std::string& Title, const std::string& Line1, const std::string& Line2,
                     const std::string& Cancel, const std::string& Accept,
                     Info::TOn_Escape On_Escape = Info::TOn_Escape::Nothing);

// ---- Probe catalogue panel (Pnl_ZUZMD_Probes, one in each window) ------------------
//
// The panel shows entry Tr_Data_Indice; its edits act on the catalogue in
// memory at once and "Done", the only way out, writes the whole catalogue to
// the file. Its list is kept item for item with the entries it shows, so two
// entries of one reference stay apart.

// Shows entry Tr_Data_Indice in the panel of the main window, of the
// simulation window: its item selected, its reference and values, and its
// fields and "Remove" disabled when it is a built-in probe.
void Main_Scr_Update_Affi_TR_Data();
void Main_MD_Simul_Scr_Update_Affi_TR_Data();
void Update_Affi_TR_Data(TProbe_Window Window);

// The fields of an entry that the panel's value buttons edit.
enum class TProbe_Field { Diam_Us_Tr, Diam_Us_Foc, Z_Foc, Divergence, Freq, Atten };

// The panel's handlers, the same in both windows.
// Combo_ZUZMD_Probes: the entry of the chosen item is shown.
void Probes_Panel_Choose(TProbe_Window Window);
// Edit_ZUZMD_Probe_Ref: the text, cut to 16 bytes at a character boundary,
// becomes the reference in the entry, the list and the field.
void Probes_Panel_Ref_Edit(TProbe_Window Window);
// A value button: the field of the shown entry (Freq as an integer).
void Probes_Panel_Value(TProbe_Field Field, double Value);
// "Add": the first free entry becomes "new..." with the defaults and is
// shown; nothing when every entry is used.
void Probes_Panel_Add(TProbe_Window Window);
// "Remove": the shown entry is freed, the list rebuilt ("Ideal" included)
// and its first entry shown.
void Probes_Panel_Remove(TProbe_Window Window);
// "Recover default data": after the user accepts, the built-in catalogue
// replaces the whole catalogue and is written at once (a write that fails
// is told and changes nothing).
void Probes_Panel_Default(TProbe_Window Window);
// "Done": the catalogue written to the file, then Exit_Panel := 1; a write
// that fails is told on the window's message panel and the panel stays open
// with the catalogue unchanged in memory and on disk. True when written.
// When the loader refused the file, the panel closes without writing when
// nothing was changed; changes replace the file only once the user accepts.
// Refused, the user is asked whether to drop them: yes closes the panel with
// the catalogue as loaded and the file untouched, no keeps the panel open
// with them.
bool Probes_Panel_Done(TProbe_Window Window);

// ---- Set-up -------------------------------------------------------------------------

// The 2D/3D set-up (and the simulated 1D one): 0 done, -2 probes of
// different frequencies, -3 a probe value or the sound speed cannot be used
// (Err_MD_Bad_Probe); in the simulation window also -1 and -4. On a negative
// result every gate reconstructs to 0.
int32_t Init_ZUZ_MD_Mode();

// Beam radius (mm) of the emitter and of the receivers at a distance z (mm)
// along the probe's axis.
double Emitter_Radius(double z);
double Receiver_Radius(double z);

// The set-up's steps that the simulator's values need in every mode: the
// burst, the half width of the particle band, the reset and the rounding of
// the reference extremes.
void Simul_Burst();
void Simul_Half_Width_Band();
void Reset_Reference_Extremes();
void Round_Reference_Extremes();

struct TVec3 {
  double x, y, z;
};

// What the set-up found for one gate, receivers 1..3 at indexes 0..2: the
// centre P of the sampling volume (mm), the bistatic direction s (the unit
// vector from the emitter to P plus the unit vector from the receiver's face
// to P) and the scale K (Hz per mm/s): the receiver's Doppler frequency for
// a velocity V (mm/s) is K (s . V). E_Max: the largest product of the two
// beam levels on the receiver's ellipse (1 when the scan was skipped).
struct TMD_Gate_Receivers {
  TVec3 P[3];
  TVec3 s[3];
  double K[3];
  double E_Max[3];
};
const TMD_Gate_Receivers& Gate_Receivers(int32_t Gate);

// Scan points (pairs of beam levels) the last set-up evaluated.
int64_t Scan_Points();

// ---- Sampling volume ----------------------------------------------------------------

// A gate's matrix of bistatic directions is taken as singular below this
// fraction of the product of the directions' lengths.
constexpr double Singular_Gate_Ratio = 1e-12;
// Steps of 0.01 mm of the half-maximum walk at most (1 m).
constexpr int32_t Walk_Steps_Max = 100000;

// In the receiver's vertical plane (mm): the lateral offset from the emitter
// axis, towards the receiver, and the depth of the centre of the sampling
// volume and of its half-maximum point.
struct TMD_Sampling_Volume {
  double Yemax, Zemax;
  double Yemax_6dB, Zemax_6dB;
  double E_Max;  // the largest product of the beam levels (1 on the axis in 1D)
};

// The sampling volume seen at flight time Tvol (ns) by a receiver shifted by
// Decalage (0.1 mm) along its axis; in 1D simulation, on the emitter axis.
void MD_Find_Pos_Of_Energy_Max(double Tvol, int32_t Decalage);
const TMD_Sampling_Volume& Sampling_Volume();

// ---- Reconstruction -------------------------------------------------------------------

// The vector curves of gates 1..Nb_Valeurs (at most the gates set up) from
// the receivers' frequency curves, time-filtered, with their
// Velocity_Record_Factor; their numbers in Nd1..Nd3; the last one's number.
int32_t Compute_ZUZ_MD(int32_t Nb_Valeurs, int32_t& Nd1, int32_t& Nd2, int32_t& Nd3);

// ---- Services -------------------------------------------------------------------------

// Installs the reconstruction, the set-up and the catalogue loader into
// Flow_2D3D_Services.
void Install();
// Forgets the lists' entries, the simulation window and the last set-up's
// working values (tests).
void Reset();

}  // namespace MD_Compute
