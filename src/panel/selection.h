// Marking entries of the panel, and SelectedBytes, the sum of the marked sizes.
#pragma once

void ToggleSelection();
void ReverseSelection();
void SelectAll();
void UnselectAll();
void RecountSelection();
