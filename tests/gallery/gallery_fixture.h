// gallery_fixture.h — gallery tests: a folder of textures whose diffuse tells them apart, the cache in the test's own
// folder, and a stand-in renderer that paints each texture flat in a grey of its own diffuse (or fails, or stalls).
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "gallery/gallery.h"
#include "gallery/gallery_view.h"
#include "output/texture_file.h"
#include "preview/preview_fixture.h"
#include "toolkit/screens.h"

// Notes each gallery render (process id and the texture's diffuse line) in "runs"; "mode" may say "slow", or make
// every gallery render fail as POV-Ray does when it is ended by a signal ("signalled") or its folder is gone
// ("lost"). A texture with diffuse 0.13 fails as POV-Ray fails on a parse error in it.
inline const char* const GalleryStandIn = R"SH(#!/bin/sh
dir="$VELMORA_STANDIN_DIR"
for a; do case "$a" in +WT*) ;; +I*) in="${a#+I}";; +O*) out="${a#+O}";; +W*) w="${a#+W}";; +H*) h="${a#+H}";; esac; done
tex="${in%.pov}.inc"
[ -e "$tex" ] || tex=texture.inc
diffuse=$(grep -o 'diffuse [0-9.]*' "$tex")
case "$in" in g*) echo "$$ $diffuse" >> "$dir/runs";; esac
case "$(cat "$dir/mode" 2>/dev/null)" in slow) case "$in" in g*) exec sleep 60;; esac;; esac
case "$(cat "$dir/mode" 2>/dev/null)" in
  signalled) case "$in" in g*) echo "Fatal error in renderer: Frontend halted render." >&2; kill -TERM $$;; esac;;
  lost) case "$in" in g*) echo "Parse Error: Cannot open input file." >&2; exit 1;; esac;;
esac
if [ "$diffuse" = "diffuse 0.13" ]; then
  echo "File '$tex' line 3: Parse Error: Expected 'texture', undeclared identifier 'BAD' found instead" >&2; exit 1
fi
level=$(( $(echo "$diffuse" | tr -dc 0-9 | sed 's/^0*//') + 0 ))
printf 'P6\n%s %s\n255\n' "$w" "$h" > "$out.part"
head -c $((w*h*3)) /dev/zero | tr '\0' "\\$(printf %o $((level * 2 + 10)))" >> "$out.part"
mv "$out.part" "$out"
)SH";

// A press on the button of that caption on a gallery screen, found when the step is taken (the screens are built
// when the gallery opens).
inline Script& ClickCaption(Script& s, const char* screen, const std::string& caption) {
    s.Idle().Steps.back().Where = [screen, caption]() -> HeadlessPoint {
        if (const Screen* found = FindScreen(screen))
            for (const Button& b : found->Buttons)
                if (b.Caption == caption) return {(b.X1 + b.X2) / 2, (b.Y1 + b.Y2) / 2};
        ADD_FAILURE() << "no button " << caption << " on " << screen;
        return {0, 0};
    };
    return s;
}

class GalleryTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        standIn_ = folder_ + "/povray-standin";
        std::ofstream(standIn_) << GalleryStandIn;
        chmod(standIn_.c_str(), 0755);
        RendererPath = standIn_;
        setenv("VELMORA_STANDIN_DIR", folder_.c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder_ + "/cache").c_str(), 1);
        mkdir("textures", 0755);
        ChangeFolder("textures");
        Gallery = GalleryState{};
    }
    void TearDown() override {
        ChangeFolder(folder_);
        unsetenv("VELMORA_STANDIN_DIR");
        unsetenv("XDG_CACHE_HOME");
        PreviewTest::TearDown();
        for (int pid : Runs()) EXPECT_TRUE(kill(-pid, 0) == -1 && errno == ESRCH) << pid;
    }
    // Textures T00, T01, ... in the current folder, each with a diffuse of its own (0.20 and up).
    static void MakeTextures(int count, int firstDiffuse = 20) {
        for (int i = 0; i < count; ++i) {
            SetDefaultTexture();
            TextureParams.Diff = (firstDiffuse + i) / 100.0;
            char name[16];
            std::snprintf(name, sizeof name, "T%02d.VTX", i);
            WriteText(name, FormatTextureFile(CaptureTexture()));
        }
        SetDefaultTexture();
    }
    void SetMode(const std::string& mode) const { std::ofstream(folder_ + "/mode") << mode << "\n"; }
    // The gallery's renders so far, by process id.
    std::vector<int> Runs() const {
        std::ifstream in(folder_ + "/runs");
        std::vector<int> pids;
        std::string diffuse, word;
        for (int pid; in >> pid >> word >> diffuse;) pids.push_back(pid);
        return pids;
    }
    static Script& OpenGallery(Script& s) { return s.TypeAhead(std::string(1, static_cast<char>(GalleryKey))); }
    // The shown source's listing read whole (its renders not waited for); the next pass shows its page.
    static void FinishListing() {
        GalleryListing& listing = Gallery.Sources[Gallery.Source].Listing;
        while (!listing.Done) ContinueListing(listing, 1000);
    }
    std::string standIn_;
};
