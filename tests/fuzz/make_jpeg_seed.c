/* Writes corpus/picture/colour_16x8.jpg, the JPEG seed of the picture target:
   cc make_jpeg_seed.c -ljpeg && ./a.out (from this folder). */
#include <stdio.h>
#include <jpeglib.h>

int main(void)
{
    FILE* f = fopen("corpus/picture/colour_16x8.jpg", "wb");
    if (!f) return 1;
    struct jpeg_compress_struct c;
    struct jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 16;
    c.image_height = 8;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    /* The defaults depend on in_color_space, so it must be set first; jpeg_set_quality then
       replaces the quantization tables made here. */
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    jpeg_start_compress(&c, TRUE);
    unsigned char row[16 * 3];
    /* The last value is 47 * 5 = 235, so the ramp fits a byte without wrapping. */
    for (int x = 0; x < 16 * 3; ++x) row[x] = (unsigned char)(x * 5);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row;
        jpeg_write_scanlines(&c, &r, 1);
    }
    /* Flushes the remaining output to f, so it must run before fclose. */
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
    return 0;
}
