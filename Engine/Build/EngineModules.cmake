# Each engine module is an OBJECT library named after the module, with a Public/ include folder
# that its dependants see and a Private/ folder that they do not. Executables link every module
# they use directly (korvanthade_link_runtime), so no static registration is ever dropped.

function(add_engine_module Name)
	cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
	file(GLOB_RECURSE Sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Private/*.cpp")
	add_library(${Name} OBJECT ${Sources})
	target_include_directories(${Name}
		PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/Public"
		PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Private")
	target_link_libraries(${Name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
	string(TOUPPER "${Name}" Upper)
	target_compile_definitions(${Name} PUBLIC "${Upper}_API=")
	set_property(GLOBAL APPEND PROPERTY KORVANTHADE_ENGINE_MODULES ${Name})
endfunction()

# Links an executable with the game module and every engine module, as the game is linked.
function(korvanthade_link_runtime Target)
	get_property(Modules GLOBAL PROPERTY KORVANTHADE_ENGINE_MODULES)
	target_link_libraries(${Target} PRIVATE Korvanthade ${Modules})
endfunction()
