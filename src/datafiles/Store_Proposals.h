#pragma once
// What the store panels propose for the session beyond the working
// selection the configuration keeps (RW_Settings_Flows.cpp).
namespace RW_Settings {

// The session's proposals are forgotten: the comparison store proposes its
// default name again (not the last comparison file stored or read), and no
// extract is waiting to be stored. RW_Settings::Install calls it.
void Forget_Proposals();

// The replayed recording was cut in memory by an extraction. Until the
// extract is stored, or a file is read into replay, a measurement's store
// proposes the replayed file's name followed by "_Extract": never the
// replayed file's own, which one Yes would overwrite with a part of it; the
// replay panel names the extract meanwhile. Disk::Filter_Data_Profiles
// calls it.
void Propose_Extract_Name();

}  // namespace RW_Settings
