/*
 * Moves audio from a FrameSource through a BlockProcessor to a FrameSink, converting between
 * interleaved frames and one buffer per channel on the way. AlgorithmProcessor makes the pitch
 * engine usable as such a processor, while streamRender knows only the three interfaces and does
 * all the position counting that removes the latency.
 */
#include "tools/render/StreamRender.h"

#include "platform/os/AudioFloatingPointScope.h"
#include "processing/MXQuarvelAlgo.h"

#include <algorithm>

namespace quarvelrender {

AlgorithmProcessor::AlgorithmProcessor(int channels, int sampleRate, int blockSize, float semitones, float cents,
                                       bool preserveFormants)
    : m_algo(std::make_unique<MXQuarvelAlgo>(channels, sampleRate, channels, blockSize)), m_latency(0) {
    // Read once here; streamRender relies on one fixed value for the whole stream.
    m_latency = m_algo->getLatency();
    // Set before and after resume, as the plug-in does: resume resets the engine.
    auto push = [&]() {
        m_algo->setPitch(semitones);
        m_algo->setFineTune(cents);
        m_algo->setPreserveFormant(preserveFormants ? 1.0f : 0.0f);
    };
    push();
    m_algo->resume();
    push();
}

// Defined here, where MXQuarvelAlgo is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
AlgorithmProcessor::~AlgorithmProcessor() = default;

void AlgorithmProcessor::process(float** inputs, float** outputs, int frames) {
    // In the floating-point state in which the plug-in processes.
    const os::AudioFloatingPointScope floatingPoint;
    m_algo->process(inputs, outputs, frames, 0);
}

StreamResult streamRender(FrameSource& source, BlockProcessor& processor, int blockSize, FrameSink& sink,
                          long long expectedFrames, ProgressFunction progress, void* context) {
    const int channels = source.channels();
    const std::size_t width = static_cast<std::size_t>(channels);
    const std::size_t block = static_cast<std::size_t>(blockSize);
    const int latency = processor.latency();
    // Used for input and output in turn. That works because the input is already copied to the
    // channel buffers before the output is written over it.
    std::vector<float> interleaved(width * block);
    std::vector<std::vector<float>> inBlock(width, std::vector<float>(block, 0.0f));
    std::vector<std::vector<float>> outBlock(inBlock);
    std::vector<float*> inPtr(width), outPtr(width);
    for (std::size_t c = 0; c < width; ++c) {
        inPtr[c] = inBlock[c].data();
        outPtr[c] = outBlock[c].data();
    }

    // Blocks start at multiples of the block size: the input, then silence; the stream
    // ends latency frames after the input, with a shorter last block where it falls.
    StreamResult result;
    bool ended = false;
    long long written = 0;
    for (long long pos = 0;; pos += blockSize) {
        int got = 0;
        if (!ended) {
            got = source.read(interleaved.data(), blockSize);
            // A negative return counts as no frames and so ends the input; a too large one cannot
            // run past the buffers.
            got = std::clamp(got, 0, blockSize);
            result.frames += got;
            // An input that is an exact multiple of the block size ends only at the next read,
            // which gives 0 frames.
            ended = got < blockSize;
        }
        // With blocks of 512, latency 700 and 1000 input frames, total is 1700. The blocks are
        // 512, 512, 512 and 164 long and keep 0, 324, 512 and 164 frames: 1000 in all.
        const long long total = result.frames + latency;
        const int n = ended ? static_cast<int>(std::min<long long>(blockSize, total - pos)) : blockSize;
        if (n <= 0) break;
        for (std::size_t c = 0; c < width; ++c) {
            float* row = inBlock[c].data();
            for (int i = 0; i < got; ++i) row[i] = interleaved[static_cast<std::size_t>(i) * width + c];
            // The buffers are reused, so without this the previous block's samples would be
            // processed again as the tail.
            std::fill(row + got, row + n, 0.0f);
        }
        processor.process(inPtr.data(), outPtr.data(), n);
        // Output frame pos + i belongs to input frame pos + i - latency.
        const int skip = static_cast<int>(std::clamp<long long>(latency - pos, 0, n));
        const int keep = static_cast<int>(std::min<long long>(n - skip, result.frames - written));
        if (keep > 0) {
            for (std::size_t c = 0; c < width; ++c) {
                const float* row = outBlock[c].data() + skip;
                for (int i = 0; i < keep; ++i) interleaved[static_cast<std::size_t>(i) * width + c] = row[i];
            }
            // On this early return frames counts what was read, which can be more than what was
            // written.
            if (!sink.write(interleaved.data(), keep)) {
                result.sinkFailed = true;
                return result;
            }
            written += keep;
        }
        if (progress != nullptr && expectedFrames > 0) {
            // Taking the larger count keeps the fraction sensible when the input turns out longer
            // than expected.
            const double whole = static_cast<double>(std::max(expectedFrames, result.frames) + latency);
            progress(std::min(1.0, static_cast<double>(pos + n) / whole), context);
        }
    }
    return result;
}

}  // namespace quarvelrender
