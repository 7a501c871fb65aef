/*
 * Rasterises an ImGui font atlas into one 8-bit texture. install() puts the builder on the atlas
 * and adds a font file; ImGui then reaches build() through kBuilder. build() measures the glyphs
 * of each source, packs one rectangle per glyph, then draws each packed glyph and registers it
 * with its font. The glyph and rectangle lists are filled together, so a glyph finds its place by
 * index alone.
 */
#include "platform/sdl/ImGuiFontBuilder.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"

// The rectangle packer is header-only; ImGui's custom rects (cursors, lines)
// and our glyphs share one packing context made from it here.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace dl {

namespace {
// The atlas keeps a pointer to this table, so it needs static storage.
const ImFontBuilderIO kBuilder = {&ImGuiFontBuilder::build};
}

// The exists check comes first because ImGui asserts on a font file it cannot open. The error_code
// form keeps the check from throwing, and a missing file leaves the atlas untouched.
bool ImGuiFontBuilder::install(ImFontAtlas* atlas, const char* path, float pixelSize) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    atlas->FontBuilderIO = &kBuilder;
    ImFontConfig cfg;
    cfg.OversampleH = cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    return atlas->AddFontFromFileTTF(path, pixelSize, &cfg) != nullptr;
}

bool ImGuiFontBuilder::build(ImFontAtlas* atlas) {
    ImFontAtlasBuildInit(atlas);
    atlas->TexID = (ImTextureID) nullptr;
    atlas->TexWidth = atlas->TexHeight = 0;
    atlas->TexUvScale = ImVec2(0.0f, 0.0f);
    atlas->TexUvWhitePixel = ImVec2(0.0f, 0.0f);
    atlas->ClearTexData();
    const int texWidth = atlas->TexDesiredWidth > 0 ? atlas->TexDesiredWidth : 512;
    const int pad = atlas->TexGlyphPadding;
    const int maxHeight = 1024 * 32;

    struct Glyph {
        int codepoint;
        int x0, y0, x1, y1; // bitmap box relative to the baseline
        float advance;
    };
    struct Source {
        stbtt_fontinfo info;
        float scale = 0.0f;
        int ascent = 0, descent = 0;
        std::vector<Glyph> glyphs;
        std::size_t firstRect = 0;
    };
    std::vector<Source> sources(std::size_t(atlas->ConfigData.Size));
    std::vector<stbrp_rect> rects;
    for (int i = 0; i < atlas->ConfigData.Size; ++i) {
        ImFontConfig& cfg = atlas->ConfigData[i];
        Source& s = sources[std::size_t(i)];
        const unsigned char* data = static_cast<const unsigned char*>(cfg.FontData);
        int offset = stbtt_GetFontOffsetForIndex(data, cfg.FontNo);
        if (offset < 0 || !stbtt_InitFont(&s.info, data, offset)) return false;
        s.scale = stbtt_ScaleForPixelHeight(&s.info, cfg.SizePixels);
        int ascent, descent, gap;
        stbtt_GetFontVMetrics(&s.info, &ascent, &descent, &gap);
        s.ascent = int(std::ceil(float(ascent) * s.scale));
        s.descent = int(std::floor(float(descent) * s.scale));
        const ImWchar* ranges = cfg.GlyphRanges ? cfg.GlyphRanges : atlas->GetGlyphRangesDefault();
        // Glyph k of this source owns rects[firstRect + k], so the two push_backs below must stay
        // paired.
        s.firstRect = rects.size();
        for (const ImWchar* r = ranges; r[0] && r[1]; r += 2)
            for (int cp = r[0]; cp <= r[1]; ++cp) {
                if (!stbtt_FindGlyphIndex(&s.info, cp)) continue;
                Glyph g;
                g.codepoint = cp;
                int adv, lsb;
                stbtt_GetCodepointHMetrics(&s.info, cp, &adv, &lsb);
                g.advance = float(adv) * s.scale;
                stbtt_GetCodepointBitmapBox(&s.info, cp, s.scale, s.scale, &g.x0, &g.y0, &g.x1, &g.y1);
                s.glyphs.push_back(g);
                stbrp_rect rr{};
                // A box from x 1 to 9 with padding 1 asks for 9 columns. An empty box, as for a
                // space, still gets a padding-sized rect, so its advance is registered later.
                rr.w = stbrp_coord(std::max(0, g.x1 - g.x0) + pad);
                rr.h = stbrp_coord(std::max(0, g.y1 - g.y0) + pad);
                rects.push_back(rr);
            }
    }

    const std::size_t nodeCount = std::size_t(texWidth);
    std::vector<stbrp_node> nodes(nodeCount);
    stbrp_context ctx;
    // One node per column lets the packer place rects without rounding their widths up.
    stbrp_init_target(&ctx, texWidth - pad, maxHeight - pad, nodes.data(), texWidth);
    // Custom rects go in first and raise TexHeight from zero; the glyphs then share the same
    // context and can only add to that height.
    ImFontAtlasBuildPackCustomRects(atlas, &ctx);
    if (!rects.empty()) stbrp_pack_rects(&ctx, rects.data(), int(rects.size()));
    int height = atlas->TexHeight;
    for (const auto& r : rects)
        if (r.was_packed) height = std::max(height, int(r.y + r.h));
    atlas->TexWidth = texWidth;
    // A used height of 300 gives 512 rows, or 301 with the flag.
    atlas->TexHeight =
        (atlas->Flags & ImFontAtlasFlags_NoPowerOfTwoHeight) ? height + 1 : ImUpperPowerOfTwo(height);
    atlas->TexUvScale = ImVec2(1.0f / float(atlas->TexWidth), 1.0f / float(atlas->TexHeight));
    atlas->TexPixelsAlpha8 =
        static_cast<unsigned char*>(IM_ALLOC(std::size_t(atlas->TexWidth) * std::size_t(atlas->TexHeight)));
    std::memset(atlas->TexPixelsAlpha8, 0, std::size_t(atlas->TexWidth) * std::size_t(atlas->TexHeight));

    for (int i = 0; i < atlas->ConfigData.Size; ++i) {
        ImFontConfig& cfg = atlas->ConfigData[i];
        Source& s = sources[std::size_t(i)];
        ImFont* font = cfg.DstFont;
        ImFontAtlasBuildSetupFont(atlas, font, &cfg, float(s.ascent), float(s.descent));
        const float offX = cfg.GlyphOffset.x;
        // Glyph boxes are relative to the baseline and ImGui wants them from the top of the line,
        // so the ascent is added. It comes from the font, not the source, so a source merged into
        // another font shares that font's baseline.
        const float offY = cfg.GlyphOffset.y + std::round(font->Ascent);
        for (std::size_t k = 0; k < s.glyphs.size(); ++k) {
            const Glyph& g = s.glyphs[k];
            const stbrp_rect& r = rects[s.firstRect + k];
            if (!r.was_packed) continue;
            const int w = g.x1 - g.x0, h = g.y1 - g.y0;
            if (w > 0 && h > 0)
                stbtt_MakeCodepointBitmap(
                    &s.info, atlas->TexPixelsAlpha8 + std::size_t(r.y) * std::size_t(atlas->TexWidth) + r.x,
                    w, h, atlas->TexWidth, s.scale, s.scale, g.codepoint);
            const float u0 = float(r.x) * atlas->TexUvScale.x, v0 = float(r.y) * atlas->TexUvScale.y;
            const float u1 = float(r.x + w) * atlas->TexUvScale.x, v1 = float(r.y + h) * atlas->TexUvScale.y;
            font->AddGlyph(&cfg, ImWchar(g.codepoint), float(g.x0) + offX, float(g.y0) + offY,
                           float(g.x1) + offX, float(g.y1) + offY, u0, v0, u1, v1, std::round(g.advance));
        }
    }
    // Draws ImGui's own shapes into the custom rects and builds the glyph lookup tables, so it
    // needs the pixels allocated and the glyphs added.
    ImFontAtlasBuildFinish(atlas);
    return true;
}

} // namespace dl
