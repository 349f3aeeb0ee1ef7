-- The delivered smart-field database "sf.qms": the built-in smart fields in
-- catalogue order, the data types a custom smart field is translated for, and
-- no custom smart fields yet.
--
-- The column order is part of the format. Names compare without regard to
-- letter case, as the catalogue's keys do. Rows are read in insertion order
-- (rowid), which is the catalogue order: it decides, for instance, which of two
-- stacked case formats applies last, so new rows go at the end.
--
-- Statements end with ";" at the end of a line; "--" starts a comment line.

CREATE TABLE tb_smart_flds (
    sf_name   TEXT    NOT NULL COLLATE NOCASE PRIMARY KEY,
    sf_help   TEXT,
    sf_custom BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE tb_sf_data_trans (
    sf_name      TEXT NOT NULL COLLATE NOCASE,
    sf_data_type TEXT NOT NULL COLLATE NOCASE,
    sf_trans     TEXT,
    PRIMARY KEY (sf_name, sf_data_type)
);

CREATE TABLE tb_data_types (
    data_type TEXT NOT NULL COLLATE NOCASE PRIMARY KEY
);

-- Single values.
INSERT INTO tb_smart_flds (sf_name, sf_help, sf_custom) VALUES
    ('%DATA_OBJ_NAME%', 'The name of the data object.', 0),
    ('%DATE%', 'Today''s date in the short date format.', 0),
    ('%USER_NAME%', 'The name of the user generating the code.', 0),
    ('%DB_NAME%', 'The database of the data object''s first field.', 0),
    ('%QUERY_NAME%', 'The query of the data object''s first field.', 0),
    ('%SP_NAME%', 'The stored procedure of the data object''s first field.', 0),
    ('%TABLE_NAME%', 'The table of the first field; inside a field or table loop, the table of the item.', 0),
    ('%TABLE_OWNER%', 'The owner of the first field''s table; inside a field or table loop, of the item''s table.', 0),
    ('%SP_OWNER%', 'The owner of the stored procedure of the data object''s first field.', 0),
    ('%QRY_OWNER%', 'Inside a query loop: the owner of the query.', 0),
    ('%FLD_COUNT%', 'The number of fields of the data object, its parameters and result columns included.', 0),
    ('%PK_FLD_COUNT%', 'The number of primary-key fields.', 0),
    ('%FK_FLD_COUNT%', 'The number of foreign-key fields.', 0),
    ('%QRY_PARAM_COUNT%', 'The number of parameters of the query.', 0),
    ('%SP_PARAM_COUNT%', 'The number of parameters of the stored procedure.', 0),
    ('%QRY_RSLT_COL_COUNT%', 'The number of result columns of the query.', 0),
    ('%SP_RSLT_COL_COUNT%', 'The number of result columns of the stored procedure.', 0),
    ('%ORDER_BY_PROMPT%', 'Marks where an ORDER BY clause goes; removed from the generated code.', 0),
    ('%WHERE_PROMPT%', 'Marks where a WHERE clause goes; removed from the generated code.', 0);

-- Loops and their ends.
INSERT INTO tb_smart_flds (sf_name, sf_help, sf_custom) VALUES
    ('%FOR_EACH_FLD%', 'Repeats the text up to %END_FOR% for every field.', 0),
    ('%FOR_EACH_PK_FLD%', 'Repeats the text up to %END_FOR% for every primary-key field.', 0),
    ('%FOR_EACH_FK_FLD%', 'Repeats the text up to %END_FOR% for every foreign-key field.', 0),
    ('%FOR_EACH_FLD_THIS_TABLE%', 'Inside a table loop: repeats the text up to %END_FOR_THIS_TABLE% for every field of the table.', 0),
    ('%FOR_EACH_PK_FLD_THIS_TABLE%', 'Inside a table loop: repeats the text up to %END_FOR_THIS_TABLE% for every primary-key field of the table.', 0),
    ('%FOR_EACH_FK_FLD_THIS_TABLE%', 'Inside a table loop: repeats the text up to %END_FOR_THIS_TABLE% for every foreign-key field of the table.', 0),
    ('%FOR_EACH_TABLE%', 'Repeats the text up to %END_FOR% for every table of the data object.', 0),
    ('%FOR_EACH_SP_PARAM%', 'Repeats the text up to %END_FOR% for every parameter of the stored procedure.', 0),
    ('%FOR_EACH_SP_RSLT_COL%', 'Repeats the text up to %END_FOR% for every result column of the stored procedure.', 0),
    ('%FOR_EACH_QRY_PARAM%', 'Repeats the text up to %END_FOR% for every parameter of the query.', 0),
    ('%FOR_EACH_QRY_RSLT_COL%', 'Repeats the text up to %END_FOR% for every result column of the query.', 0),
    ('%FOR_EACH_WHERE_CLAUSE%', 'Repeats the text up to %END_FOR% for every condition of the WHERE box, when it is not blank.', 0),
    ('%FOR_EACH_ORDER_BY_CLAUSE%', 'Reserved for ORDER BY clauses; removed from the generated code.', 0),
    ('%END_FOR%', 'Ends a loop.', 0),
    ('%END_FOR_THIS_TABLE%', 'Ends a loop over the fields of one table.', 0);

-- Loop modifiers and markers.
INSERT INTO tb_smart_flds (sf_name, sf_help, sf_custom) VALUES
    ('%EXCLUDE_IDENTITY%', 'Written right after a loop: leaves out identity fields.', 0),
    ('%EXCLUDE_PK_FLDS%', 'Written right after a loop: leaves out primary-key fields.', 0),
    ('%EXCLUDE_FK_FLDS%', 'Written right after a loop: leaves out foreign-key fields.', 0),
    ('%REMOVE_LAST_COMMA%', 'Inside a loop: the last item drops the comma before this marker.', 0);

-- Values of one loop item.
INSERT INTO tb_smart_flds (sf_name, sf_help, sf_custom) VALUES
    ('%FLD_NAME%', 'The name of the field.', 0),
    ('%FLD_TYPE%', 'The data type of the field.', 0),
    ('%FLD_POS_BASE_0%', 'The position of the field, counting from 0.', 0),
    ('%FLD_POS_BASE_1%', 'The position of the field, counting from 1.', 0),
    ('%PK_FLD_NAME%', 'The name of the primary-key field.', 0),
    ('%PK_FLD_TYPE%', 'The data type of the primary-key field.', 0),
    ('%PK_FLD_POS_BASE_0%', 'The position of the primary-key field, counting from 0.', 0),
    ('%PK_FLD_POS_BASE_1%', 'The position of the primary-key field, counting from 1.', 0),
    ('%FK_FLD_NAME%', 'The name of the foreign-key field.', 0),
    ('%FK_FLD_TYPE%', 'The data type of the foreign-key field.', 0),
    ('%FK_FLD_POS_BASE_0%', 'The position of the foreign-key field, counting from 0.', 0),
    ('%FK_FLD_POS_BASE_1%', 'The position of the foreign-key field, counting from 1.', 0),
    ('%SP_PARAM_NAME%', 'The name of the stored-procedure parameter.', 0),
    ('%SP_PARAM_TYPE%', 'The data type of the stored-procedure parameter.', 0),
    ('%SP_PARAM_POS_BASE_0%', 'The position of the stored-procedure parameter, counting from 0.', 0),
    ('%SP_PARAM_POS_BASE_1%', 'The position of the stored-procedure parameter, counting from 1.', 0),
    ('%SP_RSLT_COL_NAME%', 'The name of the stored-procedure result column.', 0),
    ('%SP_RSLT_COL_TYPE%', 'The data type of the stored-procedure result column.', 0),
    ('%SP_RSLT_COL_POS_BASE_0%', 'The position of the stored-procedure result column, counting from 0.', 0),
    ('%SP_RSLT_COL_POS_BASE_1%', 'The position of the stored-procedure result column, counting from 1.', 0),
    ('%QRY_PARAM_NAME%', 'The name of the query parameter.', 0),
    ('%QRY_PARAM_TYPE%', 'The data type of the query parameter.', 0),
    ('%QRY_PARAM_POS_BASE_0%', 'The position of the query parameter, counting from 0.', 0),
    ('%QRY_PARAM_POS_BASE_1%', 'The position of the query parameter, counting from 1.', 0),
    ('%QRY_RSLT_COL_NAME%', 'The name of the query result column.', 0),
    ('%QRY_RSLT_COL_TYPE%', 'The data type of the query result column.', 0),
    ('%QRY_RSLT_COL_POS_BASE_0%', 'The position of the query result column, counting from 0.', 0),
    ('%QRY_RSLT_COL_POS_BASE_1%', 'The position of the query result column, counting from 1.', 0),
    ('%WHERE_AND/OR%', 'The AND or OR that joins the condition to the one before it.', 0),
    ('%WHERE_LEFT_COLUMN%', 'The column on the left of the condition.', 0),
    ('%WHERE_OPERATOR%', 'The operator of the condition.', 0),
    ('%WHERE_RIGHT_COLUMN%', 'The column or value on the right of the condition.', 0);

-- Name formats. The case formats act on the word before them, the others on
-- the name written right before them.
INSERT INTO tb_smart_flds (sf_name, sf_help, sf_custom) VALUES
    ('%UCASE%', 'Writes the word before it in upper case.', 0),
    ('%LCASE%', 'Writes the word before it in lower case.', 0),
    ('%CAPITALIZE%', 'Writes the word before it with a capital first letter.', 0),
    ('%CAPTION%', 'Writes the word before it as a caption: underscores become blanks, each word capitalized.', 0),
    ('%BRACKET%', 'Puts square brackets around the name before it when it holds a blank.', 0),
    ('%CLEAN%', 'Writes the name before it with an underscore for each blank and punctuation mark but the hyphen, and a hyphen for a question mark.', 0),
    ('%COMPRESS_NAME%', 'Removes blanks, underscores and punctuation from the name before it and capitalizes each part.', 0);

-- Data types of the two database kinds; the translations dialog shows those
-- not beginning with "db" in one panel and the others in a second.
INSERT INTO tb_data_types (data_type) VALUES
    ('binary(#):'), ('bit:'), ('char(#):'), ('datetime:'), ('decimal:'),
    ('float:'), ('image:'), ('int:'), ('money:'), ('numeric:'),
    ('real:'), ('smalldatetime:'), ('smallint:'), ('smallmoney:'), ('sysname:'),
    ('text:'), ('timestamp:'), ('tinyint:'), ('varbinary(#):'), ('varchar(#):'),
    ('dbBigInt:'), ('dbBinary:'), ('dbBoolean:'), ('dbByte:'), ('dbChar:'),
    ('dbCurrency:'), ('dbDate:'), ('dbDecimal:'), ('dbDouble:'), ('dbFloat:'),
    ('dbInteger:'), ('dbLong:'), ('dbLongBinary:'), ('dbMemo:'), ('dbNumeric:'),
    ('dbSingle:'), ('dbText:'), ('dbTime:'), ('dbTimeStamp:'), ('dbVarBinary:');
