#include "pitch/WindowKernel.h"

#include "pitch/CpuFeatures.h"
#include "processing/ChannelOps.h"

WindowProduct chooseWindowProduct() { return cpuHasAvx() ? &windowChannelsAvx : &windowChannels; }
