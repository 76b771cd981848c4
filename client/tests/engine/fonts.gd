# The interface's faces in the engine: each path the library loads holds the real face it is named for, with its
# licence beside it, and the fixed-width face advances every printable character alike.
extends SceneTree

const Stage := preload("stage.gd")
const DIR := "res://resources/fonts/"
# File, family, weight, licence.
const FACES := [
	["TitilliumWeb-Regular.ttf", "Titillium Web", 400, "TitilliumWeb-OFL.txt"],
	["TitilliumWeb-Bold.ttf", "Titillium Web", 700, "TitilliumWeb-OFL.txt"],
	["Mono-Regular.ttf", "DejaVu Sans Mono", 400, "Mono-Regular-LICENSE.txt"],
]

var s := Stage.new(self)


func _initialize() -> void:
	for face in FACES:
		var font := load(DIR + face[0]) as FontFile
		s.check("%s loads as a font" % face[0], font != null)
		if font == null:
			continue
		s.expect("%s's family" % face[0], font.get_font_name(), face[1])
		s.expect("%s's weight" % face[0], font.get_font_weight(), face[2])
		s.check("%s has its licence %s beside it" % [face[0], face[3]], FileAccess.file_exists(DIR + face[3]))
		for code in range(0x20, 0x7F):
			if not font.has_char(code):
				s.check("%s draws %s" % [face[0], char(code)], false)

	var mono := load(DIR + "Mono-Regular.ttf") as Font
	if mono != null:
		var advances := {}
		for code in range(0x20, 0x7F):
			advances[mono.get_char_size(code, 17).x] = true
		s.expect("the fixed-width face's advances at 17 px", advances.size(), 1)
	s.finish("fonts")
