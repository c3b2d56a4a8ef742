// A library that holds nothing but the programs' pictures, so their resources can be
// read back before (and independently of) the programs that carry them.
extern "C" __declspec(dllexport) int TavrinArtProbe() { return 1; }
