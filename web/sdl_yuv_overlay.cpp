// The YUV overlay of SDL 1.2, which the browser's SDL lacks: a packed UYVY
// buffer in memory that SDL_DisplayYUVOverlay converts (BT.601, studio
// range) and scales by nearest neighbour onto the display surface it was
// made for. The movie player needs no more than that: one packed overlay,
// locked, filled, unlocked and shown whole in a rectangle.

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

struct OverlayData {
	SDL_Surface *display;
	Uint16 pitch;
	Uint8 *pixels;
};

Uint8 clampByte(int v) {
	return Uint8(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// 16.16 fixed point: R = 1.164 (Y - 16) + 1.596 (V - 128), and so on.
Uint32 uyvyToPixel(const SDL_PixelFormat *fmt, int y, int u, int v) {
	const int c = 76284 * (y - 16), d = u - 128, e = v - 128;
	return SDL_MapRGB(fmt, clampByte((c + 104595 * e) >> 16), clampByte((c - 25690 * d - 53281 * e) >> 16),
					  clampByte((c + 132186 * d) >> 16));
}

} // namespace

extern "C" {

SDL_Overlay *SDL_CreateYUVOverlay(int width, int height, Uint32 format, SDL_Surface *display) {
	if (format != SDL_UYVY_OVERLAY || width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
		!display) {
		return nullptr;
	}
	SDL_Overlay *o = (SDL_Overlay *)calloc(1, sizeof(SDL_Overlay));
	OverlayData *d = (OverlayData *)calloc(1, sizeof(OverlayData));
	Uint8 *pixels = (Uint8 *)calloc(size_t(width) * height, 2);
	if (!o || !d || !pixels) {
		free(o);
		free(d);
		free(pixels);
		return nullptr;
	}
	d->display = display;
	d->pitch = Uint16(width * 2);
	d->pixels = pixels;
	o->format = format;
	o->w = width;
	o->h = height;
	o->planes = 1;
	o->pitches = &d->pitch;
	o->pixels = &d->pixels;
	o->hwdata = (struct private_yuvhwdata *)d;
	return o;
}

int SDL_LockYUVOverlay(SDL_Overlay *overlay) {
	return overlay ? 0 : -1;
}

void SDL_UnlockYUVOverlay(SDL_Overlay *) {}

int SDL_DisplayYUVOverlay(SDL_Overlay *overlay, SDL_Rect *dst) {
	if (!overlay || !dst) {
		return -1;
	}
	const OverlayData *d = (const OverlayData *)overlay->hwdata;
	SDL_Surface *s = d->display;
	if (s->format->BytesPerPixel != 4 || dst->w == 0 || dst->h == 0 || SDL_LockSurface(s) != 0) {
		return -1;
	}
	for (int y = 0; y < dst->h; ++y) {
		const int sy = dst->y + y;
		if (sy < 0 || sy >= s->h) {
			continue;
		}
		const Uint8 *row = d->pixels + size_t(y * overlay->h / dst->h) * d->pitch;
		Uint32 *out = (Uint32 *)((Uint8 *)s->pixels + size_t(sy) * s->pitch);
		for (int x = 0; x < dst->w; ++x) {
			const int sx = dst->x + x;
			if (sx < 0 || sx >= s->w) {
				continue;
			}
			const int ox = x * overlay->w / dst->w;
			const Uint8 *pair = row + (ox & ~1) * 2; // U Y0 V Y1
			out[sx] = uyvyToPixel(s->format, pair[1 + (ox & 1) * 2], pair[0], pair[2]);
		}
	}
	// The browser's SDL puts the surface on the canvas when it is unlocked.
	SDL_UnlockSurface(s);
	return 0;
}

void SDL_FreeYUVOverlay(SDL_Overlay *overlay) {
	if (!overlay) {
		return;
	}
	OverlayData *d = (OverlayData *)overlay->hwdata;
	free(d->pixels);
	free(d);
	free(overlay);
}

} // extern "C"
