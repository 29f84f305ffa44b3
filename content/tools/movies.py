#!/usr/bin/env python3
"""Makes the game's movies from its own start-up plates with the ffmpeg tool: the intro and the three story
cut-scenes, a few seconds each, H.264 pictures and AAC sound in MP4, written so that each run gives the same bytes
(one encoder thread, no time stamps or version strings in the files).

Usage: movies.py PLATE_FOLDER FONT OUTPUT_FOLDER"""

import os
import shutil
import subprocess
import sys
import tempfile

from plates import draw_intro_opening

SIZE = "640x400"
RATE = 25

# The held chord's level, dBFS: a movie plays at the music volume setting, full scale at the default, where the
# game's own music and effects sound at about this level in the mix (tools/sound/sound.py).
CHORD_LEVEL = -25.0


# A soft two-note chord that swells in and fades out over the movie (exprs is per channel): its notes in the
# ratio 3 to 2, their power summed to the chord's level.
def chord(low, high, seconds):
    scale = 10 ** (CHORD_LEVEL / 20) / ((0.18 ** 2 + 0.12 ** 2) / 2) ** 0.5
    a, b = round(0.18 * scale, 5), round(0.12 * scale, 5)
    envelope = f"min(1,t/0.6)*max(0,min(1,({seconds}-t)/0.8))"
    wave = f"({envelope})*({a}*sin(2*PI*{low}*t)+{b}*sin(2*PI*{high}*t))"
    return f"aevalsrc=exprs='{wave}|{wave}':s=44100:d={seconds}"


def encode(inputs, video_graph, audio_graph, output):
    """inputs: ffmpeg input arguments; the graphs end in [v] and [a]."""
    command = ["ffmpeg", "-nostdin", "-v", "error", "-y", *inputs,
               "-filter_complex", f"{video_graph};{audio_graph}[a]",
               "-map", "[v]", "-map", "[a]",
               "-c:v", "libx264", "-preset", "veryfast", "-crf", "26", "-pix_fmt", "yuv420p", "-threads", "1",
               "-c:a", "aac", "-b:a", "96k",
               "-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1",
               "-movflags", "+faststart", output]
    subprocess.run(command, check=True)


def intro(plates, output):
    # It opens at full light on the picture the start-up's logo plate is cut from (each art set cuts it at the size
    # this picture has on that set's screen), so the plate and the movie's first pictures meet without a jump or a
    # fade from black; it holds it, then dissolves into the planet of the splash plate, slowly closing in, and
    # fades out.
    scratch = tempfile.mkdtemp()
    opening = os.path.join(scratch, "opening.png")
    draw_intro_opening(opening)
    video = (f"[0:v]scale=640:400,setsar=1,format=yuv420p[logo];"
             f"[1:v]scale=640:400,zoompan=z='1+0.0015*on':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=1:s={SIZE}:fps={RATE},"
             f"setsar=1,format=yuv420p,fade=t=out:st=2.0:d=0.5[planet];"
             f"[logo][planet]xfade=transition=fade:duration=0.5:offset=1.5[v]")
    inputs = ["-loop", "1", "-framerate", str(RATE), "-t", "2", "-i", opening,
              "-loop", "1", "-framerate", str(RATE), "-t", "2.5", "-i", os.path.join(plates, "splash.png")]
    try:
        encode(inputs, video, chord(110, 165, 4), output)
    finally:
        shutil.rmtree(scratch)


def cut_scene(plates, font, number, sector, hue, pan_x, output):
    # The planet in another light, drifting sideways, with the sector the story reaches.
    text = (f"drawtext=fontfile={font}:text='SECTOR {sector}':fontsize=40:fontcolor=white:"
            f"x=(w-text_w)/2:y=h-90:alpha='min(1,max(0,(t-0.5)/0.5))'")
    video = (f"[0:v]scale=640:400,hue=h={hue},"
             f"zoompan=z='1.15':x='{pan_x}':y='ih/2-ih/zoom/2':d=1:s={SIZE}:fps={RATE},setsar=1,{text},"
             f"format=yuv420p,fade=t=in:st=0:d=0.4,fade=t=out:st=2.6:d=0.4[v]")
    inputs = ["-loop", "1", "-framerate", str(RATE), "-t", "3", "-i", os.path.join(plates, "splash.png")]
    encode(inputs, video, chord(98 + 12 * number, 147 + 18 * number, 3), output)


def main():
    plates, font, output = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(output, exist_ok=True)
    intro(plates, os.path.join(output, "android_intro.mp4"))
    scenes = [(1, 1, 0, "(iw-iw/zoom)*on/75"), (2, 21, 120, "(iw-iw/zoom)*(1-on/75)"),
              (3, 41, 240, "(iw-iw/zoom)*on/75")]
    for number, sector, hue, pan_x in scenes:
        cut_scene(plates, font, number, sector, hue, pan_x, os.path.join(output, f"android_cs{number}.mp4"))


if __name__ == "__main__":
    main()
