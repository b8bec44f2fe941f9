// The translation unit of a precompiled-header holder: its header is the whole point.
