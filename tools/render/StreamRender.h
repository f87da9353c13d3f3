#pragma once
// The renderer's block loop: reads the input a block at a time, runs each block through a
// processor (the algorithm itself or a hosted plug-in) and writes the output as it comes,
// so memory stays the same whatever the length. The processor's latency is compensated in
// the stream: its first latency output frames are dropped and latency frames of silence
// follow the input, so the output lines up with the input and has its length.
//
// Single-threaded; nothing here is shared.

#include <memory>
#include <string>
#include <vector>

class MXQuarvelAlgo;

namespace quarvelrender {

// Interleaved frames in; a read that gives fewer frames than asked marks the end.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual int channels() const = 0;
    virtual int read(float* interleaved, int frames) = 0;
};

// Interleaved frames out; false when the frames could not be written.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual bool write(const float* interleaved, int frames) = 0;
};

// One block of per-channel buffers in, the same count out.
class BlockProcessor {
public:
    virtual ~BlockProcessor() = default;
    virtual int latency() const = 0;
    virtual void process(float** inputs, float** outputs, int frames) = 0;
};

// MXQuarvelAlgo set up for a pitch, fine tune and formant switch, resumed.
class AlgorithmProcessor : public BlockProcessor {
public:
    // Throws what the engine's construction throws (out of memory).
    AlgorithmProcessor(int channels, int sampleRate, int blockSize, float semitones, float cents,
                       bool preserveFormants);
    ~AlgorithmProcessor() override;
    int latency() const override { return m_latency; }
    void process(float** inputs, float** outputs, int frames) override;

private:
    std::unique_ptr<MXQuarvelAlgo> m_algo;
    int m_latency;
};

using ProgressFunction = void (*)(double fraction, void* context);

struct StreamResult {
    long long frames = 0;     // input frames read, and output frames written
    bool sinkFailed = false;  // the sink refused a write; the render stopped there
};

// expectedFrames only scales the progress (0: no progress).
StreamResult streamRender(FrameSource& source, BlockProcessor& processor, int blockSize, FrameSink& sink,
                          long long expectedFrames = 0, ProgressFunction progress = nullptr, void* context = nullptr);

}  // namespace quarvelrender
