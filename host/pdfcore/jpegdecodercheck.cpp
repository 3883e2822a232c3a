// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/jpegdecodercheck.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct QuietErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

[[noreturn]] void leave(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<QuietErrors *>(info->err)->escape, 1);
}

// Warnings about damaged coded data are the decoder's business while drawing.
void stayQuiet(j_common_ptr) {}

} // namespace

bool JpegDecoderCheck::accepts(const QByteArray &file)
{
    jpeg_decompress_struct info{};
    QuietErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leave;
    errors.manager.output_message = stayQuiet;
    // Nothing below holds an object with a destructor, so leaving by longjmp is safe.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // The smallest output, and a progressive file's scans left unread: setting up is all
    // this asks of the decoder.
    info.scale_num = 1;
    info.scale_denom = 8;
    info.buffered_image = jpeg_has_multiple_scans(&info);
    jpeg_start_decompress(&info);
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
