#pragma once
// The plug-in's calls into its editor, the object registered with AudioEffect::setEditor.
// Each tolerates a null editor and an editor without the operation, and then does nothing.

class AEffEditor;

namespace shell {

// [any thread] Brings the views bound to the parameter up to date (value normalised for
// host-visible parameters); reaches editors built on the framework's editor base. Neither
// allocates nor locks.
void editorSetParameter(AEffEditor* editor, int index, float value);
// [main thread] A program supplies the data block of a parameter larger than one float.
void editorSetParameterData(AEffEditor* editor, int index, void* data, int size, int offset);
void editorSampleRateChanged(AEffEditor* editor, float sampleRate);  // [main thread]

}  // namespace shell
