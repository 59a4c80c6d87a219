// A library that has the recorder SDK's first function and nothing else:
// what the host finds when a vendor library is the wrong one or incomplete.
extern "C" __attribute__((visibility("default"))) int NET_DVR_Init() { return 1; }
