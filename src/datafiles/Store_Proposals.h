#pragma once
// What the store panels propose for the session beyond the working
// selection the configuration keeps (RW_Settings_Flows.cpp).
namespace RW_Settings {

// The comparison name (the last comparison file stored or read) is
// forgotten: the comparison store proposes its default name again.
// RW_Settings::Install calls it.
void Forget_Comparison_Proposal();

}  // namespace RW_Settings
