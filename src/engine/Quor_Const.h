#pragma once
// Fixed numbers of the measuring application: the measurement modes, the
// instrument models and the sizes of the numbered tables of the global state.
#include <cstdint>

// Measurement modes, the values of Q.Measured_Data. A value not listed here is
// never set by the program (a stored parameter vector may still bring one back,
// so readers check it).
constexpr int32_t Meas_Velocity = 0;           // velocity profile
constexpr int32_t Meas_Echo = 1;               // echo amplitude profile (also the artefact search)
constexpr int32_t Meas_Energy = 2;             // Doppler energy profile
constexpr int32_t Meas_Sound_Speed = 4;        // sound-speed measurement
constexpr int32_t Meas_Doppler_Frequency = 5;  // test mode of the maintenance window
constexpr int32_t Meas_Us_Field = 6;           // ultrasonic-field measurement
constexpr int32_t Meas_Tgc_Cells = 28;         // test mode of the maintenance window
constexpr int32_t Meas_IQ_Acquisition = 29;    // raw IQ acquisition
constexpr int32_t Meas_Velocity_Echo = 30;     // velocity and echo
constexpr int32_t Meas_Velocity_Energy = 31;   // velocity and energy
constexpr int32_t Meas_Velocity_Spectrum = 32;  // velocity and the spectrum of one gate
constexpr int32_t Meas_Velocity_Time = 33;      // velocity and velocity-versus-time at a gate
constexpr int32_t Meas_Velocity_Tgc = 34;       // velocity profile with the TGC curve
constexpr int32_t Meas_Echo_Tgc = 35;           // echo profile with the TGC curve (TGC definition)
constexpr int32_t Meas_Velocity_Flow_Rate = 36;  // velocity and flow rate
constexpr int32_t Meas_Velocity_Histo = 37;      // velocity histograms
constexpr int32_t Meas_Echo_Histo = 38;          // echo histograms
constexpr int32_t Meas_Energy_Histo = 39;        // energy histograms
constexpr int32_t Meas_ZUZ_2D_Frequency = 40;    // ZUZ 2D: Doppler frequencies of the receivers
constexpr int32_t Meas_ZUZ_2D_Echo = 41;         // ZUZ 2D: echoes of the receivers
constexpr int32_t Meas_ZUZ_2D_Velocity = 42;     // ZUZ 2D: velocity components
constexpr int32_t Meas_ZUZ_2D_Module = 43;       // ZUZ 2D: velocity module and angle
constexpr int32_t Meas_Space_Time = 50;          // velocity and space-time history
constexpr int32_t Meas_ZUZ_3D_Frequency = 60;    // ZUZ 3D: Doppler frequencies of the receivers
constexpr int32_t Meas_ZUZ_3D_Echo = 61;         // ZUZ 3D: echoes of the receivers
constexpr int32_t Meas_ZUZ_3D_Velocity = 62;     // ZUZ 3D: velocity components
constexpr int32_t Meas_ZUZ_3D_Module = 63;       // ZUZ 3D: velocity module and angle

// Instrument models (Q.Ryn_Model). Every model test compares with Model_RynE:
// below it the microcontroller boards, from it on the newest generation.
constexpr int32_t Model_RynC = 5300;
constexpr int32_t Model_RynD = 5310;
constexpr int32_t Model_RynE = 5400;

// Numbered tables, all numbered from 1.
constexpr int32_t Nb_Channels = 10;       // channels of the older models (1-10)
constexpr int32_t Nb_Channels_RynE = 4;   // channels the RynE measures on (1-4)
constexpr int32_t ZUZ_MD_Channel = 10;    // channel that keeps the 2D/3D set-up on both generations
constexpr int32_t Nb_Blocks_Max = 65536;  // blocks of the profile memory
constexpr int32_t Nb_Quor_Curves = 20;    // displayable curves
constexpr int32_t Nb_Data_Types = 31;     // sub-block data-type codes 0..30 of a profile record
constexpr int32_t Nb_Quor_Cursors = 4;    // measurement cursors
constexpr int32_t Nb_Para_Settings = 10;  // saved parameter settings

// Largest number of gates of a profile.
constexpr int32_t Nb_Gates_max = 1000;

// Capacity of the profile memory in profiles before any reservation failed
// (each failure halves it).
constexpr int32_t Nb_Profiles_Max_Initial = 2097152;

// Objects created at run time and referenced from the global state.
constexpr int32_t Nb_Profil_Plots = 10;
constexpr int32_t Nb_Vectors_Plots = 2;
constexpr int32_t Nb_Add_Cursor_Buttons = 20;
constexpr int32_t Nb_CompPro_Curves = 10;  // curves (and legend buttons) of the comparison screen
constexpr int32_t Nb_Time_Traces = 4;      // scrolling time traces, each with an erase and a draw buffer
