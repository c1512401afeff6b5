#pragma once

#include <cstdint>

// The page's side of the browser platform (page/library_bingo.js). Strings are UTF-8 and
// NUL-terminated; sizes are in canvas pixels unless they say CSS.
extern "C" {
// Canvas: its size in device pixels, the pixel ratio; drawing one frame's buffer.
int bingo_canvas_width();
int bingo_canvas_height();
double bingo_pixel_ratio();
// With rects (x, y, w, h each), only those areas are cleared and drawn; without, the whole canvas.
void bingo_draw(const void* ops, int count, const char* strings, uint32_t clear, const float* rects,
                int rectCount);
// Tests: draws the whole frame aside and compares it with the canvas (drawn in parts).
void bingo_check_frame(const void* ops, int count, const char* strings, uint32_t clear);
void bingo_sprite_upload(int id, const void* rgba, int width, int height);
void bingo_sprite_forget(int id);
// Fonts: the width of one line and the font's ascent and descent at a pixel size.
double bingo_measure_line(const char* text, int pixelSize, int bold);
double bingo_font_ascent(int pixelSize, int bold);
double bingo_font_descent(int pixelSize, int bold);
int bingo_screenshot(const char* path);

// Device
double bingo_now_ms();
int bingo_local_offset_seconds(double utcMs);
// 0 when the browser cannot open it (a store's app link, a blocked pop-up).
int bingo_open_url(const char* url);
void bingo_share(const char* text);
void bingo_busy(int shown);
void bingo_text_input(int active);
// 1 while the page's text field composes a word (the keys then belong to the keyboard).
int bingo_text_composing();
void bingo_quit();
// The page's origin ("http://host:port"), cut to fit.
void bingo_page_origin(char* out, int size);
// Copies the data folder to the browser's durable storage (IndexedDB), one write at a time.
void bingo_persist();
// No more copies: this tab handed the profile to another one (the copy under way finishes).
void bingo_storage_stop();

// Web Audio. The sounds come in a pack after the first frame; the page knows them all from the
// start (its index): the length of a sound in the pack, -1 for a file the pack does not hold.
double bingo_sound_length(const char* path);
int bingo_audio_load(const char* path, double lengthSeconds);
int bingo_audio_play(int clip, double volume, int loop);
void bingo_audio_stop(int voice);
int bingo_audio_playing(int voice);
void bingo_audio_volume(int voice, double volume);
void bingo_audio_master(double volume);
void bingo_audio_paused(int paused);

// fetch: the answer comes back through bingo_fetch_done with the same id.
void bingo_fetch(int id, const char* method, const char* url, const char* headers, const char* body,
                 int bodyLength, double timeoutMs);
}
