// The game's MIDI music names and the Ogg Vorbis tracks that replace them.
#pragma once

#include <cstddef>

// Room for the path of a track under the music folder.
static const int kMusicTrackPathSize = 512;

// The track number for a MIDI name, ignoring case; 0 when it has none.
int findMusicTrack(const char *name);
// The track's file under the music folder ("DIR/trackNN.ogg"), in path;
// false when it does not fit.
bool musicTrackPath(const char *musicPath, int track, char *path, size_t size);
