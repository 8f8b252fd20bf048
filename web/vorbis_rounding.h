/* Included before libvorbis's own sources in the browser build: the float to
 * integer rounding of its PCM output as on the desktop's x86-64 (SSE2's
 * conversion, which rounds halves to even), so that the browser gives the
 * desktop's samples. Without it libvorbis falls back to floor(f + .5),
 * which rounds halves up. */
#ifndef KV_VORBIS_ROUNDING_H
#define KV_VORBIS_ROUNDING_H
#define VORBIS_FPU_CONTROL
typedef int vorbis_fpu_control;
static inline int vorbis_ftoi(double f) {
	return (int)__builtin_rint(f);
}
static inline void vorbis_fpu_setround(vorbis_fpu_control *fpu) {
	(void)fpu;
}
static inline void vorbis_fpu_restore(vorbis_fpu_control fpu) {
	(void)fpu;
}
#endif
