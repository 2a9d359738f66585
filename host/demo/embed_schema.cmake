# Turns host/schema.sql into a header that holds it as one string.
# cmake -DINPUT=schema.sql -DOUTPUT=schema_sql.h -P embed_schema.cmake
file(READ "${INPUT}" schema)
file(WRITE "${OUTPUT}.tmp"
  "// Generated from host/schema.sql by host/demo/embed_schema.cmake; do not edit.\n"
  "#ifndef VACCINAZIONI_HOST_DEMO_SCHEMA_SQL_H_\n"
  "#define VACCINAZIONI_HOST_DEMO_SCHEMA_SQL_H_\n"
  "namespace demo {\n"
  "inline constexpr const char kSchemaSql[] = R\"zorvane_schema(${schema})zorvane_schema\";\n"
  "}  // namespace demo\n"
  "#endif  // VACCINAZIONI_HOST_DEMO_SCHEMA_SQL_H_\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
