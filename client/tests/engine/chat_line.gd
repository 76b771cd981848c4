# A new pilot at the home station opens the chat line with Enter, types a line and sends it with Enter as the
# platform delivers the keys: the line goes out and comes back as a row, and the Enter that sent it leaves the line
# shut. A bold row is drawn in a bold face and a plain one is not.
extends "game_run.gd"


func chat_log() -> Node:
	var found := root.get_node("Main/UiController").find_children("*", "OvChatLog", true, false)
	return found[0] if found.size() == 1 else null


# The labels of the log's rows, sender and message in turn.
func cells() -> Array[Label]:
	var out: Array[Label] = []
	var content := chat_log().get_node("%Content")
	for child in content.get_children():
		if child is Label and not child.is_queued_for_deletion():
			out.append(child)
	return out


func row_index(sender: String, message: String) -> int:
	var all := cells()
	for i in range(0, all.size() - 1, 2):
		if all[i].text == sender + ":" and all[i + 1].text == message:
			return i
	return -1


# Bold as the engine draws it: a face made bolder from its base, or a face that is bold itself.
func is_bold(font: Font) -> bool:
	if font is FontVariation and (font as FontVariation).variation_embolden > 0.0:
		return true
	return (font.get_font_style() & TextServer.FONT_BOLD) != 0


func play() -> void:
	if not await s.sign_up("chatterbox", "loud-and-clear", "chatterbox@example.com"):
		return
	var chat := chat_log()
	s.check("the controller has one chat log", chat != null)
	if chat == null:
		return

	await s.platform_key(KEY_ENTER)
	s.check("Enter opens the chat line", chat.is_chat_focused())
	await s.type_text("hello there")
	await s.platform_key(KEY_ENTER)
	s.check("the Enter that sends the line leaves it shut", not chat.is_chat_focused())
	await s.frames(10)
	s.check("and it stays shut", not chat.is_chat_focused())
	s.check("the line comes back as a row",
			await s.until(func() -> bool: return row_index("chatterbox", "hello there") >= 0, 10))

	# A plain row and a bold one, both cells of each.
	chat.add_message("HOST", "plain", Color.WHITE, false)
	chat.add_message("HOST", "bold", Color.WHITE, true)
	await s.frames()
	var all := cells()
	var plain := row_index("HOST", "plain")
	var bold := row_index("HOST", "bold")
	s.check("both rows are shown", plain >= 0 and bold >= 0)
	if plain >= 0 and bold >= 0:
		for i in 2:
			var plain_face := all[plain + i].get_theme_font("font")
			var bold_face := all[bold + i].get_theme_font("font")
			s.check("a plain cell's face is not bold", not is_bold(plain_face))
			s.check("a bold cell's face is bold", is_bold(bold_face))
