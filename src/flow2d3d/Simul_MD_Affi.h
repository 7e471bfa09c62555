#pragma once
// The 2D/3D simulation window's displays: its parameter panels and the runs
// of the flow and echo simulator.
#include <cstdint>
#include <span>

namespace Simul_MD_Affi {

// Refreshes the simulation window's parameter panels from the set-up; the
// last step of every 2D/3D set-up, whatever its result.
void Update_Display_Simul_MD_Parameters();

// ---- Runs of the simulator ----
//
// Each run loop reserves the particle store (Sim_Nb_Part particles) when it
// starts and releases it, Ptr_SimPart_Base := nil, however it ends. It
// processes the window's messages after every emission (and every 50 ms of a
// long pass over the particles) and returns once Simulation_Runing is no
// longer 1 after an emission or an animation step. It does not start, with
// Simulation_Runing := 0, when no set-up has given the particle box (a
// refused set-up, a count of 0) or when the memory refuses the store
// ("Memory allocation error"). Only one loop runs at a time.

// The profiles of MD_Execution_Mode 2, 3, 4 or 7: Doppler frequency,
// velocity components, module and angle, echo amplitude, each against the
// reference field.
void Show_MD_Profiles();
// The particles drawn as they flow, green where they send an echo above the
// lowest level, red elsewhere (MD_Execution_Mode 1).
void Show_Flowing_Particles();
// The I/Q of receiver 1 at gate Simul_IQ_Gate over the emissions (mode 5).
void Show_IQ();
// The particles that reach each gate of receiver 1 (mode 6).
void Show_Nb_Part_In_Gates();

// The Run button's loop (after the button is off): starts with the Doppler
// frequency display, then runs the display MD_Execution_Mode names; a
// restart (Simulation_Runing 3) sets up again and runs the display now
// named. 0 when it ended on a stop; Err_Failed when a start was refused
// (MD_Execution_Mode and Simulation_Runing are then 0: the window goes back
// to its idle picture as after Stop).
int32_t Run_Simulation();
// The particle button's loop: the set-up, the display layout, then the
// animation, again after each restart. Results as Run_Simulation.
int32_t Run_Flowing_Particles();

// A set-up has given the particle box and count, and the count is not 0.
bool Ready();

// What the displays show of the last simulated profile: receiver k's
// Doppler frequency per gate in Hz (de-aliased when the de-aliasing is on),
// into F (gates 1..Nb_Gates at F[0..]).
void Receiver_Frequencies(int32_t k, std::span<double> F);
// The simulated velocities of the last display (mm/s; module and angles in
// the module display), gates 1..Nb_Gates.
std::span<const double> Simulated_Vx();
std::span<const double> Simulated_Vy();
std::span<const double> Simulated_Vz();

// The run loops' own state back to program load (tests).
void Reset_Run_State();

}  // namespace Simul_MD_Affi
