// A loadable library that is no MAID module: it exports everything but MAIDEntryPoint.
extern "C" __attribute__((visibility("default"))) int NotTheEntryPoint() { return 0; }
