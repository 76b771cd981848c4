# The online list in flight in the engine: with four pilots in the galaxy, the lines of at least three of their
# names lie wholly inside the list as the engine lays it out and scrolls it.
extends "game_run.gd"

const OTHERS := ["listmate1", "listmate2", "listmate3"]
const AT_LEAST := 3

var links: Array[WebSocketPeer] = []


func post(path: String, body: Dictionary, bearer := "") -> Dictionary:
	var request := HTTPRequest.new()
	root.add_child(request)
	var headers := PackedStringArray(["Content-Type: application/json"])
	if bearer != "":
		headers.append("Authorization: Bearer " + bearer)
	request.request(OS.get_environment("OV_AUTHD_BASE_URL") + path, headers, HTTPClient.METHOD_POST,
			JSON.stringify(body))
	var reply: Array = await request.request_completed
	request.queue_free()
	var text := (reply[3] as PackedByteArray).get_string_from_utf8()
	var parsed: Variant = JSON.parse_string(text) if text.begins_with("{") else null
	return {"status": reply[1], "body": parsed if parsed is Dictionary else {}}


# Another pilot of the galaxy with a zone link of its own, docked in the home zone: a WebSocket whose first frame
# presents its zone token, as every client's does.
func bring_online(pilot: String) -> void:
	await post("/v1/auth/register", {"username": pilot, "password": "listed", "email": pilot + "@example.com"})
	var login := await post("/v1/auth/login", {"username": pilot, "password": "listed"})
	var bearer: String = login.body.get("bearer", "")
	var entry := await post("/v1/zones/200/enter", {}, bearer)
	var token: String = entry.body.get("token", "")
	s.check("%s gets a zone token" % pilot, token != "")
	var link := WebSocketPeer.new()
	link.connect_to_url(OS.get_environment("OV_ZONED_BASE_URL").replace("http://", "ws://") + "/ws/game")
	links.append(link)
	await s.until(func() -> bool:
		link.poll()
		return link.get_ready_state() != WebSocketPeer.STATE_CONNECTING, 10)
	var hello := PackedByteArray([0, 1, token.to_utf8_buffer().size()])
	hello.append_array(token.to_utf8_buffer())
	link.send(hello)


func keep_links() -> void:
	for link in links:
		link.poll()
		while link.get_available_packet_count() > 0:
			link.get_packet()


func play() -> void:
	for pilot in OTHERS:
		await bring_online(pilot)
	var ui: Node = await s.sign_up_docked("listreader", "who-is-on", "listreader@example.com")
	if ui == null:
		return
	var world := root.get_node("World")
	await s.click(str(ui.get_path()) + "/HangarTabs/UndockBtn")
	var list_path := "Undocked/TopUI/LeftSide/OnlinePlayers"
	var everyone := func() -> bool:
		keep_links()
		var layer := s.flight_layer()
		var list := layer.get_node_or_null(list_path) as RichTextLabel if layer != null else null
		return not world.is_docked() and list != null and list.text.begins_with("Online Players (Galaxy): 4")
	s.check("the list counts the four pilots in flight", await s.until(everyone, 20))
	if not s.faults.is_empty():
		return
	await s.frames()
	keep_links()

	var list := s.flight_layer().get_node(list_path) as RichTextLabel
	var shown := list.get_parsed_text()
	var scroll := list.get_v_scroll_bar().value
	var room := list.size.y
	var readable: PackedStringArray = []
	for pilot in OTHERS + ["listreader"]:
		var at := shown.find(pilot)
		for line in list.get_line_count():
			var range := list.get_line_range(line)
			if at < range.x or at >= range.y:
				continue
			var top := list.get_line_offset(line) - scroll
			if top >= 0.0 and top + list.get_line_height(line) <= room:
				readable.append(pilot)
	s.check("at least %d names can be read in the list (%.0f px high, scrolled by %.0f): %s" % [
			AT_LEAST, room, scroll, ", ".join(readable)], readable.size() >= AT_LEAST)
	for link in links:
		link.close()
