/*
 * Turns a movie file into a run of pictures and sound pieces that the caller pulls one at a time.
 * Open sets up the container and a decoder per stream; Next then asks the decoders for a finished
 * frame and, when neither has one, lets Feed read one more packet for them. ConvertPicture and
 * ConvertSound bring a frame into the output format and give it a time in seconds. The FFmpeg
 * objects belong to State, and both streams share its one packet and one frame, so these are
 * emptied after use.
 */
#include "platform/movie/MovieDecoder.h"

#include "platform/movie/FfmpegLibrary.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Broken packets in a row after which the picture stream counts as undecodable rather than damaged in places.
constexpr int kMaxVideoErrorsInARow = 16;

std::string ErrorText(const FfmpegLibrary* ff, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff->av_strerror(code, text, sizeof(text));
    return text;
}

// Only shrinks, by the smaller of the two ratios, so both sides fit and the aspect stays:
// 3840x2160 within 1920x1080 gives scale 0.5 and 1920x1080. The floor of 1 keeps very flat
// pictures valid: 8192x2 scales to a height of 0.47, which would be cut to 0.
void FitWithin(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight) {
    outWidth = width;
    outHeight = height;
    if (width > maxWidth || height > maxHeight) {
        double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
        outWidth = std::max(1, int(width * scale));
        outHeight = std::max(1, int(height * scale));
    }
}

// A null codec means the movie has no such stream; the index of -1 then matches no packet, so Feed
// passes over it.
struct Stream {
    int index = -1;
    AVCodecContext* codec = nullptr;
    double timeBase = 0;
    std::int64_t startTime = 0;
    bool flushed = false; // the end-of-stream packet was sent
    bool ended = false;   // the decoder has given its last frame

    // Counts from the stream's own start: with a time base of 1/90000 and a start of 900, pts 4500
    // gives 3600 / 90000 = 0.04 s. A negative result tells the callers to use their running time
    // instead.
    double TimeOf(std::int64_t pts) const {
        return pts == AV_NOPTS_VALUE ? -1.0 : double(pts - startTime) * timeBase;
    }
};

// FFmpeg calls this during blocking input operations, and a nonzero result makes it give up. An
// empty function counts as "go on".
int InterruptCallback(void* opaque) {
    auto* check = static_cast<std::function<bool()>*>(opaque);
    return (*check && (*check)()) ? 1 : 0;
}

} // namespace

struct MovieDecoder::State {
    const FfmpegLibrary* ff = nullptr; // null: the libraries are missing, nothing below was made
    AVFormatContext* format = nullptr;
    Stream video;
    Stream audio;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // The input layout, format and rate the resampler was built for; ConvertSound compares each
    // frame with them.
    AVChannelLayout resamplerInput{};
    int resamplerFormat = -1;
    int resamplerRate = 0;
    // The format context holds a pointer to this member, so it must stay at this address for as
    // long as the context is open.
    std::function<bool()> interrupt;
    double frameDuration = 1.0 / 25;
    // Where the next frame would begin if it carries no timestamp of its own: the last one's time
    // plus its length.
    double nextVideoTime = 0;
    double nextAudioTime = 0;
    int videoErrorsInARow = 0;
    bool readEnded = false;
    bool cutShort = false;

    // Also runs after an Open that stopped halfway: these FFmpeg calls accept objects that were
    // never made. The input is closed here in the body, while the interrupt function it may still
    // call exists.
    ~State() {
        if (!ff)
            return;
        ff->av_channel_layout_uninit(&resamplerInput);
        ff->swr_free(&resampler);
        ff->sws_freeContext(scaler);
        ff->av_frame_free(&frame);
        ff->av_packet_free(&packet);
        ff->avcodec_free_context(&video.codec);
        ff->avcodec_free_context(&audio.codec);
        ff->avformat_close_input(&format);
    }

    // Picks the best stream of the type and opens its decoder. On failure a codec context may
    // remain in stream.codec: for video the destructor frees it, for audio Open does. A missing
    // audio stream leaves error untouched, since it does not stop the movie.
    bool OpenStream(Stream& stream, AVMediaType type, std::string& error) {
        const AVCodec* decoder = nullptr;
        int index = ff->av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (index < 0 || !decoder) {
            if (type == AVMEDIA_TYPE_VIDEO)
                error = index == AVERROR_DECODER_NOT_FOUND ? "no decoder for its pictures" : "no video stream";
            return false;
        }
        AVStream* s = format->streams[index];
        stream.codec = ff->avcodec_alloc_context3(decoder);
        if (!stream.codec || ff->avcodec_parameters_to_context(stream.codec, s->codecpar) < 0) {
            error = "cannot set up a decoder";
            return false;
        }
        // One decoding thread per stream is plenty for short movies and keeps frames in order without delay.
        stream.codec->thread_count = 1;
        int result = ff->avcodec_open2(stream.codec, decoder, nullptr);
        if (result < 0) {
            error = "cannot open a decoder: " + ErrorText(ff, result);
            return false;
        }
        stream.index = index;
        stream.timeBase = av_q2d(s->time_base);
        // Without a stated start, timestamps count from 0.
        stream.startTime = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        return true;
    }

    // Scales the decoded frame into out as tightly packed RGBA and sets its time. The size is
    // checked again although Open did so, because a stream can change its picture size on the way,
    // and the buffer is sized from it.
    bool ConvertPicture(MovieVideoFrame& out, std::string& error) {
        int width = frame->width, height = frame->height;
        if (width <= 0 || height <= 0 || width > kMaxSourceSide || height > kMaxSourceSide) {
            error = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
            return false;
        }
        int outWidth = 0, outHeight = 0;
        FitWithin(width, height, kMaxOutputWidth, kMaxOutputHeight, outWidth, outHeight);
        // Keeps the same scaler while size and format stay equal; otherwise the old one is freed
        // and a new one returned, so the result must replace the stored pointer.
        scaler = ff->sws_getCachedContext(scaler, width, height, AVPixelFormat(frame->format), outWidth, outHeight,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            error = "cannot convert its pictures";
            return false;
        }
        out.width = outWidth;
        out.height = outHeight;
        out.rgba.resize(std::size_t(outWidth) * std::size_t(outHeight) * 4);
        std::uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {outWidth * 4, 0, 0, 0};
        // The return value is the number of rows written; fewer than asked for would leave part of
        // the picture unfilled.
        if (ff->sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, strides) != outHeight) {
            error = "cannot convert a picture";
            return false;
        }
        double time = video.TimeOf(frame->best_effort_timestamp);
        // With a frame duration of 0.04, an unstamped picture after one at 1.00 gets 1.04.
        out.time = time >= 0 ? time : nextVideoTime;
        nextVideoTime = out.time + frameDuration;
        return true;
    }

    // Resamples the frame to 16-bit stereo at kAudioRate. False means that nothing came out of
    // this frame, which Next takes as a reason to go on, not as an error.
    bool ConvertSound(MovieAudioChunk& out) {
        bool changed = !resampler || frame->format != resamplerFormat || frame->sample_rate != resamplerRate ||
                       ff->av_channel_layout_compare(&frame->ch_layout, &resamplerInput) != 0;
        if (changed) {
            ff->swr_free(&resampler);
            ff->av_channel_layout_uninit(&resamplerInput);
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (ff->swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &frame->ch_layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
                ff->swr_init(resampler) < 0) {
                // With no resampler left, the next frame counts as changed and setup is tried
                // again.
                ff->swr_free(&resampler);
                return false; // this piece of sound is dropped; the picture goes on
            }
            // A copy of its own is needed because the frame's layout is released with the frame.
            ff->av_channel_layout_copy(&resamplerInput, &frame->ch_layout);
            resamplerFormat = frame->format;
            resamplerRate = frame->sample_rate;
        }
        // An upper bound that includes samples still held inside the resampler, so the buffer is
        // made this large first and cut to the real count after the conversion.
        int capacity = ff->swr_get_out_samples(resampler, frame->nb_samples);
        if (capacity <= 0)
            return false;
        out.samples.resize(std::size_t(capacity) * kAudioChannels);
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.samples.data())};
        int made = ff->swr_convert(resampler, planes, capacity, const_cast<const std::uint8_t**>(frame->extended_data),
                               frame->nb_samples);
        if (made <= 0)
            return false;
        out.samples.resize(std::size_t(made) * kAudioChannels);
        double time = audio.TimeOf(frame->best_effort_timestamp);
        out.time = time >= 0 ? time : nextAudioTime;
        // 4410 sample frames move the running time on by 0.1 s.
        nextAudioTime = out.time + double(made) / kAudioRate;
        return true;
    }

    // Sends the packet just read to its decoder (or the end of the stream to both once the file has ended).
    bool Feed(std::string& error) {
        if (readEnded) {
            // A null packet puts a decoder into draining mode, in which it hands out the frames it
            // still holds. The flag makes sure it is sent once per stream.
            for (Stream* s : {&video, &audio}) {
                if (s->codec && !s->flushed) {
                    ff->avcodec_send_packet(s->codec, nullptr);
                    s->flushed = true;
                }
            }
            return true;
        }
        int result = ff->av_read_frame(format, packet);
        if (result == AVERROR_EOF) {
            // Nothing is sent yet; Next comes back here once the decoders are empty, and that call
            // starts the draining.
            readEnded = true;
            return true;
        }
        if (result < 0 && format->pb && ff->avio_feof(format->pb)) {
            // What there is still plays; the rest of the movie is missing.
            cutShort = true;
            readEnded = true;
            return true;
        }
        if (result < 0) {
            error = "cannot read: " + ErrorText(ff, result);
            return false;
        }
        if (packet->stream_index == video.index) {
            result = ff->avcodec_send_packet(video.codec, packet);
            // One accepted packet sets the count back to 0, so 15 broken packets followed by a
            // good one are tolerated, while 16 in a row end the movie.
            videoErrorsInARow = result < 0 && result != AVERROR(EAGAIN) ? videoErrorsInARow + 1 : 0;
            if (videoErrorsInARow >= kMaxVideoErrorsInARow) {
                error = "its pictures cannot be decoded: " + ErrorText(ff, result);
                ff->av_packet_unref(packet);
                return false;
            }
        } else if (packet->stream_index == audio.index) {
            ff->avcodec_send_packet(audio.codec, packet); // a broken piece of sound is only a gap
        }
        // The packet is reused for the next read, so its data is released here for every stream,
        // including those nobody decodes.
        ff->av_packet_unref(packet);
        return true;
    }
};

MovieDecoder::MovieDecoder() : state(new State) {}

MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::Open(const std::string& path, std::function<bool()> interrupt, std::string& error) {
    State& s = *state;
    s.ff = FfmpegLibrary::Get();
    if (!s.ff) {
        error = "FFmpeg's libraries are missing";
        return false;
    }
    const FfmpegLibrary* ff = s.ff;
    s.interrupt = std::move(interrupt);
    // The context is made by hand rather than by avformat_open_input so that the interrupt
    // callback is in place before the first read.
    s.format = ff->avformat_alloc_context();
    if (!s.format) {
        error = "out of memory";
        return false;
    }
    s.format->interrupt_callback.callback = &InterruptCallback;
    s.format->interrupt_callback.opaque = &s.interrupt;
    int result = ff->avformat_open_input(&s.format, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        error = "cannot open: " + ErrorText(ff, result); // the context is freed by the failed open
        return false;
    }
    result = ff->avformat_find_stream_info(s.format, nullptr);
    if (result < 0) {
        error = "cannot read its streams: " + ErrorText(ff, result);
        return false;
    }
    if (!s.OpenStream(s.video, AVMEDIA_TYPE_VIDEO, error))
        return false;
    // Refuses a bad size from the stream header before any picture is decoded.
    AVCodecParameters* parameters = s.format->streams[s.video.index]->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMaxSourceSide ||
        parameters->height > kMaxSourceSide) {
        error = "picture size " + std::to_string(parameters->width) + "x" + std::to_string(parameters->height) +
                " is out of range";
        return false;
    }
    AVRational rate = s.format->streams[s.video.index]->avg_frame_rate;
    // Accepts rates from 1 to 240 pictures a second: 30000/1001 gives about 0.0334 s. Outside that
    // range the default of 1/25 stays.
    if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 240)
        s.frameDuration = 1.0 / av_q2d(rate);
    std::string ignored;
    if (!s.OpenStream(s.audio, AVMEDIA_TYPE_AUDIO, ignored)) {
        ff->avcodec_free_context(&s.audio.codec); // a silent movie plays without sound
        s.audio = Stream();
    }
    s.packet = ff->av_packet_alloc();
    s.frame = ff->av_frame_alloc();
    if (!s.packet || !s.frame) {
        error = "out of memory";
        return false;
    }
    return true;
}

bool MovieDecoder::HasAudio() const { return state->audio.codec != nullptr; }

double MovieDecoder::FrameDuration() const { return state->frameDuration; }

bool MovieDecoder::WasCutShort() const {
    // The container may just report the end of the data; its index still says how long the pictures should run.
    const State& s = *state;
    if (s.cutShort)
        return true;
    if (!s.format || s.format->duration == AV_NOPTS_VALUE || s.format->duration <= 0)
        return false;
    // The duration is in units of 1/AV_TIME_BASE s. A quarter second of slack allows for rounding
    // and a slightly shorter picture stream: with a length of 10 s, pictures ending at 9.8 are
    // complete, at 9.5 cut short.
    double length = double(s.format->duration) / AV_TIME_BASE;
    return s.nextVideoTime + 0.25 < length;
}

// Call after Open has succeeded. One of the two outputs is filled, as the returned step says; once
// End is reached, further calls give End again unless interrupted.
MovieDecoder::Step MovieDecoder::Next(MovieVideoFrame& video, MovieAudioChunk& audio, std::string& error) {
    State& s = *state;
    const FfmpegLibrary* ff = s.ff;
    if (!ff || !s.format) {
        error = "the movie is not open";
        return Step::Error;
    }
    for (;;) {
        // Asked in every round, because many packets may pass before a frame is ready.
        if (s.interrupt && s.interrupt()) {
            error = "stopped";
            return Step::Error;
        }
        if (!s.video.ended) {
            int result = ff->avcodec_receive_frame(s.video.codec, s.frame);
            if (result == 0) {
                bool converted = s.ConvertPicture(video, error);
                // Must come after the conversion, which reads the frame's data, and before the
                // frame serves the other stream.
                ff->av_frame_unref(s.frame);
                return converted ? Step::Video : Step::Error;
            }
            // After the end was sent a decoder has nothing more to wait for: "needs input" means it is done.
            if (result == AVERROR_EOF || (result == AVERROR(EAGAIN) && s.video.flushed) ||
                (result < 0 && result != AVERROR(EAGAIN)))
                s.video.ended = true;
        }
        if (s.audio.codec && !s.audio.ended) {
            int result = ff->avcodec_receive_frame(s.audio.codec, s.frame);
            if (result == 0) {
                bool converted = s.ConvertSound(audio);
                ff->av_frame_unref(s.frame);
                if (converted)
                    return Step::Audio;
                // Other sound frames may be waiting in the decoder, so it is asked again before
                // more is read.
                continue;
            }
            if (result == AVERROR_EOF || (result == AVERROR(EAGAIN) && s.audio.flushed) ||
                (result < 0 && result != AVERROR(EAGAIN)))
                s.audio.ended = true;
        }
        // Both streams have to finish, so sound running longer than the pictures is still
        // delivered.
        if (s.video.ended && (!s.audio.codec || s.audio.ended))
            return Step::End;
        if (!s.Feed(error))
            return Step::Error;
    }
}

} // namespace Platform
