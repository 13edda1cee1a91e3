// color_map.h — the mouse editor for the ten colour-map entries: swatches, level bars, spread and copy.
#pragma once
#include <cstdint>

extern int16_t CurrentEntry;      // the entry the bars, "Spread" and "Copy" work on
extern int16_t HighlightedEntry;  // the entry whose swatch carries the highlight box

void DrawSwatches();
void ShowEntry(int n);
int LevelToPercent(int v);
void SpreadEntries(int a, int b);
void ResetColorMap();
int PickSwatch();
void SpreadCommand();
void CopyCommand();
void SetLevelFromPointer(int c);
// A press on no button: swatch row, filter fields or level bars (followed while the button stays held). True when
// it changed the texture (a typed transparency, a level); picking a swatch only selects.
bool ColorMapClick(int x, int y);
