# korvanthade_reflected_module(<Target> MODULE <Name> ROOT <dir> HEADERS <h>... SOURCES <cpp>...
#     [LAST_SOURCES <cpp>...] [DEPENDS_ON <reflected targets>...])
#
# Makes <Target> an OBJECT library of the module's sources, with the header tool's generated
# translation unit first and LAST_SOURCES at the end, so that static initialisation runs in that
# order when the objects are linked. The generated glue lands in <build>/Generated/<Name>.
# DEPENDS_ON names reflected modules whose types (enums, delegates) this module's headers use.
function(korvanthade_reflected_module Target)
	cmake_parse_arguments(ARG "" "MODULE;ROOT" "HEADERS;SOURCES;LAST_SOURCES;DEPENDS_ON" ${ARGN})
	set(OutDir "${CMAKE_BINARY_DIR}/Generated/${ARG_MODULE}")
	string(TOUPPER "${ARG_MODULE}" Upper)
	set(Outputs "${OutDir}/${ARG_MODULE}.gen.cpp" "${OutDir}/${ARG_MODULE}.init.gen.h")
	foreach(Header IN LISTS ARG_HEADERS)
		get_filename_component(Base "${Header}" NAME_WE)
		list(APPEND Outputs "${OutDir}/${Base}.generated.h")
	endforeach()
	set(DependencyArgs "")
	set(DependencyHeaders "")
	foreach(Dependency IN LISTS ARG_DEPENDS_ON)
		get_target_property(DependencyModule ${Dependency} KORVANTHADE_REFLECTED_MODULE)
		get_target_property(Headers ${Dependency} KORVANTHADE_REFLECTED_HEADERS)
		foreach(Header IN LISTS Headers)
			list(APPEND DependencyArgs --dependency "${DependencyModule}=${Header}")
			list(APPEND DependencyHeaders "${Header}")
		endforeach()
	endforeach()
	add_custom_command(
		OUTPUT ${Outputs}
		COMMAND HeaderTool --module ${ARG_MODULE} --api ${Upper}_API --root "${ARG_ROOT}" --output "${OutDir}"
			${DependencyArgs} ${ARG_HEADERS}
		DEPENDS HeaderTool ${ARG_HEADERS} ${DependencyHeaders}
		COMMENT "Generating reflection glue for ${ARG_MODULE}"
		VERBATIM)
	add_library(${Target} OBJECT "${OutDir}/${ARG_MODULE}.gen.cpp" ${ARG_SOURCES} ${ARG_LAST_SOURCES} ${Outputs})
	target_include_directories(${Target} PUBLIC "${ARG_ROOT}" "${OutDir}")
	target_compile_definitions(${Target} PUBLIC "${Upper}_API=")
	set_target_properties(${Target} PROPERTIES
		KORVANTHADE_REFLECTED_MODULE "${ARG_MODULE}"
		KORVANTHADE_REFLECTED_HEADERS "${ARG_HEADERS}")
endfunction()
